// KESTREL driven over DDE from outside, the real binary on a pseudo-terminal:
// a shell-style client through the "KESTREL"/"Info" topic, and kestrel-dde
// standing in for WinOrbit through a short pass. The frames are read off the wire.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"
#include "sim/ft736.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

// A radio line on a pseudo-terminal opened here, answering the status queries as
// the FT-736R does at 4800 baud: the squelch reply is back while KESTREL still
// paces its next frame, the S-meter reply comes a little later. So each reply
// reaches KESTREL on its own, as from the radio.
class RadioLine {
 public:
  RadioLine() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path_ = ::ptsname(master_);
    // Held open so that the line stays up while KESTREL opens and closes it.
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~RadioLine() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  const std::string& path() const { return path_; }
  // Reads what KESTREL wrote and answers its queries; call it often.
  void pump() {
    unsigned char b[256];
    ssize_t n;
    while ((n = ::read(master_, b, sizeof b)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        frame_.push_back(b[i]);
        if (frame_.size() < 5) continue;
        frames_.push_back(test::hex(frame_));
        if (frame_[4] == 0xE7) answer({squelch, 0, 0, 0, 0xE7});
        if (frame_[4] == 0xF7) meter_due_ = clock_.elapsed() + 100;
        frame_.clear();
      }
    }
    if (meter_due_ >= 0 && clock_.elapsed() >= meter_due_) {
      meter_due_ = -1;
      answer({meter, 0, 0, 0, 0xF7});
    }
  }
  std::vector<std::string> frames() {
    pump();
    return frames_;
  }
  std::uint8_t squelch = 0, meter = 0x30;

 private:
  void answer(const platform::Bytes& reply) {
    [[maybe_unused]] ssize_t n = ::write(master_, reply.data(), reply.size());
  }
  int master_ = -1, slave_ = -1;
  std::string path_;
  platform::Bytes frame_;
  std::vector<std::string> frames_;
  QElapsedTimer clock_ = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  qint64 meter_due_ = -1;
};

struct OnARadioLine : Station {
  void SetUp() override {
    ASSERT_FALSE(line.path().empty());
    start(line.path(), [this] { return line.frames(); });
  }
  RadioLine line;
};

struct OnTheVirtualRadio : VirtualRadioStation {
  void SetUp() override { start_on_the_virtual_radio(); }
};

TEST_F(OnARadioLine, AClientTurnsExternalControlOnTunesAndReadsTheBusyValue) {
  info("poke", "txt_ext_funct_ctrl", "7");
  line.squelch = 1;
  std::size_t mark = sent();
  info("poke", "txt_ext_freq", "145.5");
  EXPECT_EQ(frames_after(mark, "00 00 00 00 F7"),
            (Frames{"14 55 00 00 01", "00 00 00 00 E7", "00 00 00 00 F7"}));
  // The radio's answers come back through the serial line a moment later.
  ASSERT_TRUE(
      test::run_events_until([&] { return info("request", "txt_busy_value") == "1\n"; }, wait_ms))
      << "the squelch is open";

  line.squelch = 0;
  mark = sent();
  info("poke", "txt_ext_freq", "145.6");
  EXPECT_EQ(frames_after(mark, "00 00 00 00 F7"),
            (Frames{"14 56 00 00 01", "00 00 00 00 E7", "00 00 00 00 F7"}));
  ASSERT_TRUE(
      test::run_events_until([&] { return info("request", "txt_busy_value") == "0\n"; }, wait_ms));

  info("poke", "txt_ext_funct_ctrl", "70");
  mark = sent();
  info("poke", "txt_ext_freq", "146.52");
  test::run_events_for(500);
  EXPECT_EQ(sent(), mark) << "external control is off again";
}

TEST_F(OnTheVirtualRadio, KestrelDdeServePlaysWinOrbitThroughAShortPass) {
  StandIn winorbit(kestrel->runtime_dir(),
                   {"winorbit", "trackinginfo", "dopplerhertz=0", "azimuthdegrees=100",
                    "elevationdegrees=-2", "modeinfo=", "satellitename=AO-07"});
  ASSERT_TRUE(winorbit.says("serving winorbit|trackinginfo"));

  info("poke", "txt_ext_funct_ctrl", "7");
  std::size_t mark = sent();
  info("poke", "txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
  Frames setup = frames_after(mark, "00 00 00 00 F7");
  EXPECT_NE(std::find(setup.begin(), setup.end(), "00 00 00 00 0E"), setup.end());
  EXPECT_NE(std::find(setup.begin(), setup.end(), "43 58 00 00 1E"), setup.end());
  EXPECT_NE(std::find(setup.begin(), setup.end(), "14 59 00 00 2E"), setup.end());

  // Function 4: WinOrbit tracking; WinOrbit is told the satellite chosen here.
  info("poke", "txt_ext_funct_ctrl", "4");
  ASSERT_TRUE(winorbit.says("satellitename=RS-44\n"));
  test::run_events_for(300);
  mark = sent();

  // Acquisition of signal, two doppler updates, then the satellite sets.
  winorbit.write("elevationdegrees=0.5\ndopplerhertz=-9000\n");
  Frames f = frames_count(mark, 2);
  ASSERT_EQ(f.size(), 2u) << testing::PrintToString(f);
  EXPECT_EQ(f[0], "43 57 91 00 1E");
  EXPECT_NEAR(frequency_of(f[1]), 145903013.1, 10);
  EXPECT_EQ(f[1].substr(12), "2E");

  mark = sent();
  winorbit.write("dopplerhertz=-8000\nazimuthdegrees=123.4\nelevationdegrees=45\n");
  f = frames_count(mark, 2);
  ASSERT_EQ(f.size(), 2u) << testing::PrintToString(f);
  EXPECT_EQ(f[0], "43 57 92 00 1E");
  ASSERT_TRUE(test::run_events_until(
      [&] { return info("request", "lbl_antenna") == " 123.4| 45\n"; }, wait_ms));

  winorbit.write("elevationdegrees=-0.5\nazimuthdegrees=130\ndopplerhertz=-7000\n");
  ASSERT_TRUE(test::run_events_until(
      [&] { return info("request", "txt_winorbit_doppler") == "-7000\n"; }, wait_ms));
  EXPECT_EQ(info("request", "lbl_antenna"), " 130|-0.5\n");
  mark = sent();
  test::run_events_for(300);
  EXPECT_EQ(sent(), mark) << "no doppler correction below the horizon";

  // Function 40 ends tracking: later updates reach nothing.
  info("poke", "txt_ext_funct_ctrl", "40");
  winorbit.write("elevationdegrees=10\ndopplerhertz=-5000\n");
  test::run_events_for(500);
  EXPECT_EQ(sent(), mark);
  EXPECT_EQ(info("request", "txt_winorbit_doppler"), "-7000\n");
}

}  // namespace
}  // namespace kestrel::e2e
