// The line changed while running (Setup, Comm Port): the device let go is free
// for another KESTREL or program at once, the device taken is this one's alone,
// and a device another KESTREL has leaves the line in use as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "qt/event_wait.hpp"
#include "qt/instance_lock.hpp"
#include "qt/serial_port.hpp"
#include "support/fakes.hpp"
#include "support/pty.hpp"

namespace kestrel::qt {
namespace {

using Outcome = InstanceLocks::Outcome;
using Reopen = platform::SerialPort::Reopen;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Another program opening the device and taking an exclusive flock on it, as
// serial programs do; false when it cannot have the device.
bool plain_program_takes(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return locked;
}

class LineSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_app();
    ASSERT_FALSE(a.path().empty());
    ASSERT_FALSE(b.path().empty());
    // The port's claim, as the program has it: this KESTREL's lock of the device.
    port.claim = [this](const std::string& device) -> QtSerialPort::Claim {
      InstanceLocks::Result r = ours.take_device(qs(device));
      if (r.outcome == Outcome::HeldByAnother) return {r.message, {}};
      return {{}, std::move(r.held)};
    };
    ASSERT_TRUE(port.open(1));
  }
  // What a second KESTREL gets for the device.
  Outcome second_kestrel(const std::string& device) {
    return InstanceLocks{qs(dir.path().string())}.take_device(qs(device)).outcome;
  }

  test::TempDir dir;  // the data directory, and the locks' place without a runtime directory
  test::Pty a, b;
  InstanceLocks ours{qs(dir.path().string())};
  QtSerialPort port{a.path(), false};
};

TEST_F(LineSwitch, TheDeviceLetGoIsFreeAndTheOneTakenIsHeld) {
  ASSERT_EQ(second_kestrel(a.path()), Outcome::HeldByAnother);
  ASSERT_EQ(port.reopen(b.path(), 1), Reopen::open);
  EXPECT_EQ(port.device(), b.path());
  EXPECT_EQ(second_kestrel(a.path()), Outcome::Taken) << "not held until the end of the run";
  EXPECT_TRUE(plain_program_takes(a.path()));
  EXPECT_EQ(second_kestrel(b.path()), Outcome::HeldByAnother);
  EXPECT_TRUE(port.write(test::unhex("00 00 00 00 00")));
  std::string got;
  EXPECT_TRUE(test::run_events_until([&] { return (got += b.received()).size() >= 5; }, 4000));
  EXPECT_EQ(got, std::string(5, '\0'));
}

TEST_F(LineSwitch, ADeviceAnotherKestrelHasLeavesTheLineInUseOpenAndHeld) {
  InstanceLocks other{qs(dir.path().string())};
  const InstanceLocks::Result theirs = other.take_device(qs(b.path()));
  ASSERT_EQ(theirs.outcome, Outcome::Taken);
  EXPECT_EQ(port.reopen(b.path(), 1), Reopen::refused);
  EXPECT_NE(port.error().find("KESTREL is already running on the serial device"), std::string::npos)
      << port.error();
  EXPECT_TRUE(port.is_open());
  EXPECT_EQ(port.device(), a.path());
  EXPECT_EQ(second_kestrel(a.path()), Outcome::HeldByAnother) << "still this KESTREL's";
  EXPECT_TRUE(port.write(test::unhex("00 00 00 00 00")));
  std::string got;
  EXPECT_TRUE(test::run_events_until([&] { return (got += a.received()).size() >= 5; }, 4000));
  EXPECT_EQ(got, std::string(5, '\0'));
}

TEST_F(LineSwitch, ADeviceNotThereLetsTheLineInUseGoAndIsHeldWhileAwaited) {
  const std::string missing = (dir.path() / "usb-FTDI_FT232R-if00-port0").string();
  EXPECT_EQ(port.reopen(missing, 1), Reopen::awaited);
  EXPECT_FALSE(port.is_open());
  EXPECT_EQ(second_kestrel(a.path()), Outcome::Taken);
  EXPECT_EQ(second_kestrel(missing), Outcome::HeldByAnother) << "awaited by this KESTREL";
}

// The device in use by another of its names (a /dev/serial/by-id link) is
// this KESTREL's already: taken again, never refused to itself.
TEST_F(LineSwitch, TheSameDeviceByAnotherNameStaysHeld) {
  const auto link = dir.path() / "usb-FTDI_FT232R-if00-port0";
  std::filesystem::create_symlink(a.path(), link);
  EXPECT_EQ(port.reopen(link.string(), 1), Reopen::open) << port.error();
  EXPECT_EQ(second_kestrel(a.path()), Outcome::HeldByAnother);
}

}  // namespace
}  // namespace kestrel::qt
