#include "qt/serial_port.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "qt/event_wait.hpp"
#include "qt/raw_pty.hpp"
#include "qt/sim_state_window.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using test::hex;
using test::unhex;

TEST(SerialPortMapping, PortNumbersOneToFourAreTheFirstFourSerialDevices) {
  EXPECT_EQ(device_for_port(1), "/dev/ttyS0");
  EXPECT_EQ(device_for_port(4), "/dev/ttyS3");
  EXPECT_EQ(device_for_port(0), "");
  EXPECT_EQ(device_for_port(5), "");
}

TEST(QtSerialPort, PortThatCannotBeOpenedSaysWhichAndWhy) {
  test::ensure_qt_app();
  QtSerialPort port("/nonexistent/ttyUSB7", false);
  EXPECT_FALSE(port.open(1));
  EXPECT_FALSE(port.is_open());
  EXPECT_EQ(port.device(), "/nonexistent/ttyUSB7") << "--device wins over the port number";
  EXPECT_FALSE(port.error().empty());
  // A port that is not open refuses writes and reads as empty.
  EXPECT_FALSE(port.write(unhex("00 00 00 00 00")));
  EXPECT_TRUE(port.read_all().empty());

  QtSerialPort numbered("", false);
  // With no device given the number decides, and 7 has no device.
  EXPECT_FALSE(numbered.open(7));
  EXPECT_EQ(numbered.error(), "port 7 is not one of 1 to 4");
}

// QtSerialPort on a pseudo-terminal whose far end, the radio, reads only when
// the test lets it: what a line draining at 4800 baud does to the port.
struct QtSerialPortOnAPty : ::testing::Test {
  void SetUp() override {
    test::ensure_qt_app();
    ASSERT_FALSE(radio.path().empty());
    port.on_failure = [this](const std::string&) { ++failures; };
    port.on_all_written = [this] { ++all_written; };
    port.on_stall = [this](bool stalled) { stalls.push_back(stalled); };
    ASSERT_TRUE(port.open(1)) << port.error();
  }
  // Reads on the radio's side until `n` bytes have come, or a generous bound passes.
  bool radio_reads(std::size_t n) {
    return test::run_events_until(
        [&] {
          radio.pump();
          return radio.bytes().size() >= n;
        },
        bound_ms);
  }
  static constexpr int bound_ms = 10000;
  test::RawPty radio;
  QtSerialPort port{radio.path(), false};
  int failures = 0, all_written = 0;
  std::vector<bool> stalls;
};

TEST_F(QtSerialPortOnAPty, AFrameIsPassedOnLaterAndSaidToBeOnceItIsAllOut) {
  const platform::Bytes frame = unhex("14 42 00 00 01");
  ASSERT_TRUE(port.write(frame));
  EXPECT_EQ(port.bytes_to_write(), frame.size()) << "the port holds it until the kernel takes it";
  EXPECT_EQ(all_written, 0) << "never from inside write()";
  ASSERT_TRUE(test::run_events_until([&] { return all_written == 1; }, bound_ms));
  EXPECT_EQ(port.bytes_to_write(), 0u);
  ASSERT_TRUE(radio_reads(frame.size()));
  EXPECT_EQ(radio.bytes(), frame);
}

TEST_F(QtSerialPortOnAPty, AFullLineHoldsFramesBackWholeAndIsNeverDeclaredGone) {
  // Far more than the terminal's buffer holds, and the radio reads nothing.
  platform::Bytes sent;
  for (int i = 0; i < 8000; ++i) {
    const platform::Bytes frame{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                0x00, 0x00, 0x01};
    ASSERT_TRUE(port.write(frame)) << i;
    sent.insert(sent.end(), frame.begin(), frame.end());
  }
  ASSERT_TRUE(test::run_events_until([&] { return !stalls.empty(); },
                                     platform::SerialPort::stall_ms + bound_ms));
  EXPECT_EQ(stalls, std::vector<bool>{true}) << "said once";
  EXPECT_EQ(failures, 0) << "a full buffer is no line gone";
  EXPECT_TRUE(port.is_open());
  EXPECT_GT(port.bytes_to_write(), 0u);
  EXPECT_EQ(all_written, 0);

  ASSERT_TRUE(radio_reads(sent.size())) << radio.bytes().size() << " of " << sent.size();
  ASSERT_TRUE(test::run_events_until([&] { return all_written == 1; }, bound_ms));
  EXPECT_TRUE(radio.bytes() == sent) << "every byte in its order: no frame cut, none dropped";
  EXPECT_EQ(stalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(failures, 0);
}

TEST_F(QtSerialPortOnAPty, ALineWhoseRadioSideGoesAwayIsGoneOnce) {
  ASSERT_TRUE(port.write(unhex("00 00 00 00 00")));
  ASSERT_TRUE(radio_reads(5));
  radio.close_radio_side();
  port.write(unhex("00 00 00 00 E7"));
  ASSERT_TRUE(test::run_events_until([&] { return failures > 0; }, bound_ms));
  test::run_events_for(100);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(port.is_open());
  EXPECT_EQ(port.bytes_to_write(), 0u) << "what it held went with it";
}

TEST(Factories, SimulateGivesTheVirtualRadio) {
  test::ensure_qt_app();
  Options real;
  real.device = "/nonexistent/tty";
  auto line = make_serial_port(real);
  // A real port is not a simulated one, so it gets no state window either.
  EXPECT_EQ(as_simulated(*line), nullptr);
  EXPECT_EQ(make_sim_state_window(*line), nullptr);

  Options simulated;
  simulated.simulate = true;
  auto port = make_serial_port(simulated);
  ASSERT_NE(as_simulated(*port), nullptr);
  EXPECT_TRUE(port->open(1));
}

// The reply handler reads every waiting byte and goes by the last byte of the
// block, so the squelch and S-meter replies must come as two blocks.
TEST(SimulatedSerialPort, RepliesComeLaterAndOneBlockEach) {
  test::ensure_qt_app();
  SimulatedSerialPort port(false);
  std::vector<std::string> blocks;
  port.on_receive = [&] { blocks.push_back(hex(port.read_all())); };
  ASSERT_TRUE(port.open(1));
  // The first two frames turn CAT on and set 145.5 MHz, and neither draws a reply. Only the two
  // status requests that follow do, hence two blocks.
  port.write(unhex("00 00 00 00 00"));
  port.write(unhex("14 55 00 00 01"));
  port.write(unhex("00 00 00 00 E7"));
  port.write(unhex("00 00 00 00 F7"));
  EXPECT_EQ(port.bytes_waiting(), 0u);
  EXPECT_TRUE(blocks.empty()) << "never from inside write()";

  ASSERT_TRUE(test::run_events_until([&] { return blocks.size() == 2; }, 2000));
  EXPECT_EQ(blocks[0], "01 00 00 00 E7") << "busy on the FM calling channel";
  // The first byte carries the changing reading, so only the rest is compared.
  EXPECT_EQ(blocks[1].substr(2), " 00 00 00 F7");
  // Waits on past the replies to show that no third block follows.
  test::run_events_for(3 * SimulatedSerialPort::reply_delay_ms);
  EXPECT_EQ(blocks.size(), 2u);
}

TEST(SimulatedSerialPort, NoReplyWhileCatIsOff) {
  test::ensure_qt_app();
  SimulatedSerialPort port(false);
  int notices = 0;
  port.on_receive = [&] { ++notices; };
  port.open(1);
  // A status request without the frame that turns CAT on. It is logged but never answered.
  port.write(unhex("00 00 00 00 F7"));
  test::run_events_for(5 * SimulatedSerialPort::reply_delay_ms);
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(port.radio().log().back(), "ignored while CAT is off: 00 00 00 00 F7");
}

// Captures what is written on standard error while it lives.
class StderrCapture {
 public:
  StderrCapture() : path_(testing::TempDir() + "kestrel_stderr.txt") {
    // Text already buffered belongs to the old destination, so it is written out before the stream
    // is redirected.
    std::fflush(stderr);
    // A copy of the original descriptor, the only way back to it after freopen.
    saved_ = dup(2);
    std::FILE* f = std::freopen(path_.c_str(), "w", stderr);
    (void)f;
  }
  // Puts standard error back and returns what was caught. To be called exactly once, as it closes
  // the saved descriptor.
  std::string finish() {
    // Must come before dup2, or buffered text would go to the restored stream and be absent from
    // the file.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
  int saved_;
};

TEST(SimulatedSerialPort, TraceShowsFramesAndRepliesInHexWithATime) {
  test::ensure_qt_app();
  SimulatedSerialPort port(true);
  int reads = 0;
  port.on_receive = [&] {
    port.read_all();
    ++reads;
  };
  port.open(1);
  // Started after the port is open, so only the frames below are caught.
  StderrCapture capture;
  port.write(unhex("00 00 00 00 00"));
  port.write(unhex("00 00 00 00 E7"));
  test::run_events_until([&] { return reads == 1; }, 2000);
  const std::string text = capture.finish();
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> seen;
  while (std::getline(lines, line)) seen.push_back(line);
  // Two frames written and one reply: the first frame has none.
  ASSERT_EQ(seen.size(), 3u) << text;
  // "HH:MM:SS.mmm CAT > 00 00 00 00 00"
  EXPECT_EQ(seen[0].size(), 12 + 21u);
  // The time fills the first 12 characters. The remaining 21 are 7 for the direction mark with its
  // spaces and 14 for five bytes in hex, so the comparisons from position 12 do not depend on the
  // clock.
  EXPECT_EQ(seen[0][2], ':');
  EXPECT_EQ(seen[0][8], '.');
  EXPECT_EQ(seen[0].substr(12), " CAT > 00 00 00 00 00");
  EXPECT_EQ(seen[1].substr(12), " CAT > 00 00 00 00 E7");
  EXPECT_EQ(seen[2].substr(12, 7), " CAT < ");
  EXPECT_TRUE(seen[2].ends_with(" 00 00 00 E7"));
}

TEST(SimStateWindow, ShowsWhatTheRadioIsSetToAfterEachFrame) {
  test::ensure_qt_app();
  Options options;
  options.simulate = true;
  auto port = make_serial_port(options);
  auto window = make_sim_state_window(*port);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->value("CAT"), "OFF");
  port->open(1);
  // In the fifth frame 00 06 00 00 is the shift in tens of hertz: 60000 x 10 = 600 kHz. The last
  // three frames give the last three lines of the window's list, in the same order.
  for (const char* f : {"00 00 00 00 00", "14 55 00 00 01", "88 00 00 00 07", "00 00 00 00 08",
                        "00 06 00 00 F9", "00 00 00 00 09", "3A 00 00 00 FA", "00 00 00 00 4A"})
    port->write(unhex(f));
  EXPECT_EQ(window->value("CAT"), "ON");
  EXPECT_EQ(window->value("Frequency"), "145.50000 MHz");
  EXPECT_EQ(window->value("Mode"), "FMN");
  EXPECT_EQ(window->value("PTT"), "TRANSMIT");
  EXPECT_EQ(window->value("Shift"), "minus 600 kHz");
  EXPECT_EQ(window->value("CTCSS"), "encode, tone 88.5 Hz");
  EXPECT_EQ(window->value("Frames"), "8");
  EXPECT_TRUE(window->frames().endsWith("shift minus\nCTCSS tone 88.5 Hz\nCTCSS encode"));

  // Unkeyed again, so the receiver's state can be shown.
  port->write(unhex("00 00 00 00 88"));
  EXPECT_EQ(window->value("PTT"), "receive");
  EXPECT_EQ(window->value("Receiver").left(4), "busy");
  // The window outlives the port without harm.
  port.reset();
  window->refresh();
}

}  // namespace
}  // namespace kestrel::qt
