// The radio's line goes away and something comes back at its path: a stranger
// is said once and never opened, the radio's own adapter is taken up again.
// The system's description of the device is the test's, so one pseudo-terminal
// can play both the other adapter and the radio's.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "qt/pty_reuse.hpp"
#include "qt/serial_port.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

platform::DeviceIdentity adapter(const std::string& serial) {
  platform::DeviceIdentity id;
  id.kind = platform::DeviceKind::usb;
  id.vendor = "0403";
  id.product = "6001";
  id.serial = serial;
  return id;
}

TEST(QtSerialPortComeback, AnotherAdapterIsSaidOnceAndLeftAloneAndTheRadiosIsTakenWhenBack) {
  test::ensure_qt_app();
  std::optional<test::Pty> radio{std::in_place};
  const std::string path = radio->path();
  ASSERT_FALSE(path.empty());
  platform::DeviceIdentity at_path = adapter("A10KZP2Q");
  int looks = 0;
  QtSerialPort port(path, false, [&](const std::string& device) {
    EXPECT_EQ(device, path);
    ++looks;
    return at_path;
  });
  std::vector<std::string> refusals;
  int failures = 0, restored = 0;
  port.on_refused = [&](const std::string& text) { refusals.push_back(text); };
  port.on_failure = [&](const std::string&) { ++failures; };
  port.on_restored = [&] { ++restored; };
  ASSERT_TRUE(port.open(1)) << port.error();

  radio.reset();  // the adapter pulled
  ASSERT_TRUE(test::run_events_until([&] { return failures == 1; }, 8000));
  std::optional<test::Pty> other = test::pty_at(path, 8000);
  // Another program on this machine (a test running beside this one) may take
  // the number first and keep it: then there is nothing here to show.
  if (!other) GTEST_SKIP() << "another program holds the number of " << path;
  const termios as_opened = other->line();
  at_path = adapter("A50285BI");

  ASSERT_TRUE(test::run_events_until([&] { return !refusals.empty(); }, 8000));
  EXPECT_EQ(refusals.front(), "a different adapter appeared at " + path +
                                  "; not taken: choose it in Setup, Comm Port");
  const int looked = looks;
  ASSERT_TRUE(test::run_events_until([&] { return looks >= looked + 2; }, 8000));
  EXPECT_EQ(refusals.size(), 1u) << "said once, however often it is looked at";
  EXPECT_FALSE(port.is_open());
  EXPECT_FALSE(port.write(test::unhex("00 00 00 00 00")));
  EXPECT_EQ(other->received(), "");
  EXPECT_TRUE(test::same_line(other->line(), as_opened));
  EXPECT_EQ(restored, 0);

  at_path = adapter("A10KZP2Q");  // the radio's adapter plugged back in
  ASSERT_TRUE(test::run_events_until([&] { return restored == 1; }, 8000));
  EXPECT_TRUE(port.is_open());
  EXPECT_TRUE(port.write(test::unhex("00 00 00 00 00")));
  std::string got;
  EXPECT_TRUE(test::run_events_until([&] { return (got += other->received()).size() == 5; }, 8000));
  const termios taken = other->line();
  EXPECT_EQ(::cfgetospeed(&taken), speed_t(B4800)) << "set to the radio's line";
  EXPECT_EQ(refusals.size(), 1u);
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace kestrel::qt
