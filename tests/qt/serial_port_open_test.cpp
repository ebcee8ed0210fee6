// A serial device that cannot be opened at the start: tried again until it
// opens, and one held by another program said to be so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSysInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "qt/event_wait.hpp"
#include "qt/serial_port.hpp"
#include "support/fakes.hpp"
#include "support/pty.hpp"

namespace kestrel::qt {
namespace {

using test::Pty;

TEST(QtSerialPortAtStart, ADeviceNotThereYetIsTriedAgainAndSaidBackOnceItOpens) {
  test::ensure_qt_app();
  Pty pty;
  ASSERT_FALSE(pty.path().empty());
  test::TempDir dir;
  const auto adapter = dir.path() / "usb-FTDI_FT232R-if00-port0";
  QtSerialPort port(adapter.string(), false);
  int restored = 0, failed = 0;
  port.on_restored = [&] { ++restored; };
  port.on_failure = [&](const std::string&) { ++failed; };

  ASSERT_FALSE(port.open(1));
  EXPECT_FALSE(port.is_open());
  const std::string why = port.error();
  EXPECT_FALSE(why.empty());

  // Plugged in: udev's link appears.
  std::filesystem::create_symlink(pty.path(), adapter);
  ASSERT_TRUE(test::run_events_until([&] { return restored > 0; }, 8000));
  EXPECT_TRUE(port.is_open());
  EXPECT_EQ(port.device(), adapter.string());
  EXPECT_TRUE(port.write(test::unhex("00 00 00 00 00")));
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(failed, 0) << "a port that never opened did not fail";
}

TEST(QtSerialPortAtStart, ADeviceAnotherKestrelHasIsNotOpenedNorTriedAgain) {
  test::ensure_qt_app();
  Pty pty;
  ASSERT_FALSE(pty.path().empty());
  QtSerialPort port(pty.path(), false);
  std::string asked;
  port.claim = [&](const std::string& device) {
    asked = device;
    return QtSerialPort::Claim{"KESTREL is already running on the serial device (pid 4242)", {}};
  };
  int restored = 0;
  port.on_restored = [&] { ++restored; };
  EXPECT_FALSE(port.open(1));
  EXPECT_EQ(asked, pty.path());
  EXPECT_EQ(port.error(), "KESTREL is already running on the serial device (pid 4242)");
  test::run_events_for(QtSerialPort::reopen_interval_ms + 500);
  EXPECT_EQ(restored, 0);
  EXPECT_FALSE(port.is_open());
}

// Another serial program's lock in /var/lock, as QSerialPort and the UUCP
// programs keep it: the port is in use, and whose it is, not a permission problem.
TEST(QtSerialPortAtStart, ADeviceLockedByAnotherProgramIsSaidToBeInUseNamingIt) {
  test::ensure_qt_app();
  if (::access("/var/lock", W_OK) != 0) GTEST_SKIP() << "/var/lock is not writable here";
  Pty pty;
  ASSERT_FALSE(pty.path().empty());
  std::string name = pty.path().substr(5);  // pts/N
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path lock = "/var/lock/LCK.." + name;
  std::string program;
  std::getline(std::ifstream("/proc/self/comm"), program);
  {
    std::ofstream out(lock);
    out << ::getpid() << "\n"
        << program << "\n"
        << QSysInfo::machineHostName().toStdString() << "\n";
  }
  QtSerialPort port(pty.path(), false);
  const bool opened = port.open(1);
  const std::string why = port.error();
  std::filesystem::remove(lock);
  EXPECT_FALSE(opened);
  EXPECT_EQ(why, "it is in use by another program (" + program + ", pid " +
                     std::to_string(::getpid()) + ")");
}

}  // namespace
}  // namespace kestrel::qt
