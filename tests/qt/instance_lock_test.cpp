// One KESTREL per data directory and per serial device.
#include "qt/instance_lock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLockFile>
#include <filesystem>
#include <vector>

#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using Outcome = InstanceLocks::Outcome;

QString qs(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Two InstanceLocks objects in one process play two running programs. The runtime directory is a
// temporary one, so the tests never meet the locks of a KESTREL that is really running.
class InstanceLock : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_app();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    // The subdirectory has to exist, because one test reaches the data directory through it as
    // sub/.. and another locks it as a directory of its own.
    std::filesystem::create_directories(data.path() / "sub");
  }
  void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }
  test::TempDir runtime, data;
};

TEST_F(InstanceLock, ASecondOnTheSameDataDirectoryNamesTheFirstsPid) {
  InstanceLocks first{qs(data.path())};
  ASSERT_EQ(first.take_data_dir(qs(data.path())).outcome, Outcome::Taken);
  EXPECT_EQ(first.lock_dir(), qs(runtime.path()));

  // The same directory by another name is the same directory.
  InstanceLocks second{qs(data.path())};
  // Both objects live in this process, so the pid in the message is our own. The path in it is the
  // canonical one, not the one passed in.
  const auto r = second.take_data_dir(qs(data.path() / "sub" / ".."));
  EXPECT_EQ(r.outcome, Outcome::HeldByAnother);
  EXPECT_EQ(r.message, "KESTREL is already running on the data directory " +
                           std::filesystem::canonical(data.path()).string() + " (pid " +
                           std::to_string(::getpid()) + "); only one may use it at a time.");
  // Another directory is free.
  EXPECT_EQ(second.take_data_dir(qs(data.path() / "sub")).outcome, Outcome::Taken);
}

TEST_F(InstanceLock, ADeviceByItsStableNameIsTheDeviceItPointsTo) {
  const auto device = data.path() / "ttyUSB0";
  data.write("ttyUSB0", "");
  const auto by_id = data.path() / "usb-FTDI_FT232R-if00-port0";
  std::filesystem::create_symlink(device, by_id);
  InstanceLocks first{qs(data.path())};
  const auto held = first.take_device(qs(by_id));
  ASSERT_EQ(held.outcome, Outcome::Taken);
  ASSERT_TRUE(held.held);
  InstanceLocks second{qs(data.path())};
  const auto r = second.take_device(qs(device));
  EXPECT_EQ(r.outcome, Outcome::HeldByAnother);
  EXPECT_NE(r.message.find("the serial device " + std::filesystem::canonical(device).string()),
            std::string::npos);
  // This program's own device by either name is the same lock again.
  const auto again = first.take_device(qs(device));
  EXPECT_EQ(again.outcome, Outcome::Taken);
  EXPECT_EQ(again.held, held.held);
}

// A device's lock is held by whoever keeps it: let go, it is free for another.
TEST_F(InstanceLock, ADevicesLockGoesWithItsLastHolder) {
  data.write("ttyUSB0", "");
  const QString device = qs(data.path() / "ttyUSB0");
  InstanceLocks first{qs(data.path())};
  auto held = first.take_device(device).held;
  ASSERT_TRUE(held);
  EXPECT_EQ(InstanceLocks{qs(data.path())}.take_device(device).outcome, Outcome::HeldByAnother);
  held.reset();
  EXPECT_EQ(InstanceLocks{qs(data.path())}.take_device(device).outcome, Outcome::Taken);
}

TEST_F(InstanceLock, ALockIsFreeAgainOnceItsHolderEndsAndIsNeverOldByAge) {
  {
    InstanceLocks first{qs(data.path())};
    ASSERT_EQ(first.take_data_dir(qs(data.path())).outcome, Outcome::Taken);
  }
  InstanceLocks again{qs(data.path())};
  EXPECT_EQ(again.take_data_dir(qs(data.path())).outcome, Outcome::Taken);
  // A lock file as old as a run of days is still held while its owner runs.
  for (const auto& f : std::filesystem::directory_iterator(runtime.path()))
    std::filesystem::last_write_time(
        f.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(72));
  InstanceLocks late{qs(data.path())};
  EXPECT_EQ(late.take_data_dir(qs(data.path())).outcome, Outcome::HeldByAnother);
}

TEST_F(InstanceLock, WithoutARuntimeDirectoryTheLocksGoInTheDataDirectory) {
  qunsetenv("XDG_RUNTIME_DIR");
  // With the variable unset, the lock directory falls back to the one given to the constructor.
  InstanceLocks locks{qs(data.path())};
  EXPECT_EQ(locks.lock_dir(), qs(data.path()));
  EXPECT_EQ(locks.take_data_dir(qs(data.path())).outcome, Outcome::Taken);
}

// Where the data directory's lock goes: taken once and let go, the one file
// in the runtime directory (empty when it is not the only one there).
std::filesystem::path data_lock_file(const std::filesystem::path& data,
                                     const std::filesystem::path& runtime) {
  {
    InstanceLocks probe{QString::fromStdString(data.string())};
    if (probe.take_data_dir(QString::fromStdString(data.string())).outcome != Outcome::Taken)
      return {};
  }
  std::vector<std::filesystem::path> all;
  for (const auto& f : std::filesystem::directory_iterator(runtime)) all.push_back(f.path());
  return all.size() == 1 ? all.front() : std::filesystem::path{};
}

// Earlier releases locked with QLockFile on the same names: each keeps out of
// the other's way, both ways round.
TEST_F(InstanceLock, AnEarlierReleaseCannotTakeALockThisOneHolds) {
  const std::filesystem::path file = data_lock_file(data.path(), runtime.path());
  ASSERT_FALSE(file.empty()) << "the lock file stays after its holder";

  InstanceLocks ours{qs(data.path())};
  ASSERT_EQ(ours.take_data_dir(qs(data.path())).outcome, Outcome::Taken);
  QLockFile earlier(qs(file));
  earlier.setStaleLockTime(0);
  EXPECT_FALSE(earlier.tryLock(0)) << "taken from under a running holder";
  qint64 pid = 0;
  QString host, app;
  ASSERT_TRUE(earlier.getLockInfo(&pid, &host, &app));
  EXPECT_EQ(pid, ::getpid());
}

TEST_F(InstanceLock, ALockHeldByAnEarlierReleaseIsRefusedNamingItsPid) {
  const std::filesystem::path file = data_lock_file(data.path(), runtime.path());
  ASSERT_FALSE(file.empty());
  std::filesystem::remove(file);

  QLockFile earlier(qs(file));
  earlier.setStaleLockTime(0);
  ASSERT_TRUE(earlier.tryLock(0));
  InstanceLocks ours{qs(data.path())};
  const auto r = ours.take_data_dir(qs(data.path()));
  EXPECT_EQ(r.outcome, Outcome::HeldByAnother);
  EXPECT_NE(r.message.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos)
      << r.message;
}

// In a directory others can write (the data directory, without a runtime
// directory), a link planted where the lock goes is not written through.
TEST_F(InstanceLock, ALinkWhereTheLockGoesIsNotWrittenThrough) {
  const std::filesystem::path file = data_lock_file(data.path(), runtime.path());
  ASSERT_FALSE(file.empty());
  std::filesystem::remove(file);
  data.write("theirs", "their text");
  std::filesystem::create_symlink(data.path() / "theirs", file);

  InstanceLocks ours{qs(data.path())};
  const auto r = ours.take_data_dir(qs(data.path()));
  EXPECT_EQ(r.outcome, Outcome::NotLockable);
  EXPECT_NE(r.message.find("cannot make a lock file in " + runtime.path().string()),
            std::string::npos)
      << r.message;
  EXPECT_EQ(data.read("theirs"), "their text");
}

}  // namespace
}  // namespace kestrel::qt
