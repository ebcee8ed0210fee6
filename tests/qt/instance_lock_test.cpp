// One KESTREL per data directory and per serial device.
#include "qt/instance_lock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using Outcome = InstanceLocks::Outcome;

QString qs(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

class InstanceLock : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_app();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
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
  InstanceLocks locks{qs(data.path())};
  EXPECT_EQ(locks.lock_dir(), qs(data.path()));
  EXPECT_EQ(locks.take_data_dir(qs(data.path())).outcome, Outcome::Taken);
}

}  // namespace
}  // namespace kestrel::qt
