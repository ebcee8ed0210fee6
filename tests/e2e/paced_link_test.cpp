// The CAT link never holds the program up, on the real binary: a radio that
// answers at once, a client flooding the rigctld server, a tracker's burst of
// doppler values, and signals at every point of start-up. Times here are
// generous bounds that catch a program that stops answering; the figures
// themselves are measured by the benchmarks.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <string>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

constexpr const char* cat_on = "00 00 00 00 00";
constexpr const char* cat_off = "00 00 00 00 80";
// Far longer than any answer takes on a loaded machine, far shorter than the
// seconds a blocked event loop used to take.
constexpr qint64 answered_within_ms = 2000;

std::int64_t hz_of(double mhz) { return std::llround(mhz * 1e6); }

// The radio answers every status query at once, and KESTREL paces nothing:
// both replies of a query pair arrive together, and each must count.
struct RadioAnsweringAtOnce : Station {
  void SetUp() override {
    start_unpaced_with_rigctld(sim);
    port = rigctld_port;
  }
  // The meter value KESTREL holds, through rigctld.
  int meter() {
    RigClient c(port);
    c.send("l RAWSTR\n");
    return std::stoi("0" + c.lines(1));
  }
  SimOnPty sim{dir.path() / "wire.hex", {"--reply-delay", "0"}};
  quint16 port = 0;
};

TEST_F(RadioAnsweringAtOnce, BusyAndMeterValuesAreReadAfterEveryStepOfASweep) {
  info("poke", "txt_ext_funct_ctrl", "7");
  for (double mhz : {144.100, 145.500, 144.300, 145.520, 146.515, 147.000, 145.495}) {
    SCOPED_TRACE(mhz);
    const std::int64_t hz = hz_of(mhz);
    info("poke", "txt_busy_value", "-");
    info("poke", "txt_ext_freq", std::to_string(mhz));
    const bool busy = sim::signal_at(hz, 0, false).squelch != 0;
    EXPECT_TRUE(reads("txt_busy_value", busy ? "1" : "0"));
    // The meter fades over time on a busy channel; a quiet one reads the noise floor.
    int lowest = 255, highest = 0;
    for (std::uint32_t tick = 0; tick < 1000; ++tick) {
      lowest = std::min<int>(lowest, sim::signal_at(hz, tick, false).smeter);
      highest = std::max<int>(highest, sim::signal_at(hz, tick, false).smeter);
    }
    int m = -1;
    EXPECT_TRUE(test::run_events_until(
        [&] {
          m = meter();
          return m >= lowest && m <= highest && (busy || m == lowest);
        },
        wait_ms))
        << m << " not in " << lowest << ".." << highest;
  }
}

// The example station at its own pacing (30 ms a frame), with rigctld.
struct PacedStation : VirtualRadioStation {
  void SetUp() override {
    port = free_port();
    ASSERT_FALSE(sim.path().empty());
    start(sim.path(), [this] { return sim.frames(); },
          {"--rigctld", "127.0.0.1:" + QString::number(port)});
  }
  quint16 port = 0;
};

TEST_F(PacedStation, AFloodingClientHoldsUpNeitherTheOthersNorTheEnd) {
  RigClient flood(port);
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "F " + std::to_string(144'000'000 + 1000 * i) + "\n";
  flood.send(lines);
  ASSERT_TRUE(test::run_events_until([&] { return sent() > start_up_frames + 10; }, wait_ms))
      << "the flood reaches the radio";

  QElapsedTimer t;
  t.start();
  EXPECT_EQ(info("request", "txt_busy_value"), "\n");
  EXPECT_LT(t.elapsed(), answered_within_ms) << "a DDE request during the flood";

  RigClient other(port);
  t.restart();
  other.send("f\n");
  EXPECT_NE(other.lines(1), "");
  EXPECT_LT(t.elapsed(), answered_within_ms) << "another client's read during the flood";

  const std::size_t before_end = sent();
  t.restart();
  ASSERT_TRUE(kestrel->terminate(wait_ms)) << kestrel->output();
  EXPECT_LT(t.elapsed(), answered_within_ms) << "the end during the flood";
  kestrel.reset();
  const Frames all = frames();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), cat_off) << "CAT off last, nothing after it";
  EXPECT_EQ(std::count(all.begin(), all.end(), cat_off), 1);
  EXPECT_LE(all.size(), before_end + 3) << "what was still queued was dropped";
}

TEST_F(PacedStation, ATrackersBurstOfDopplerLeavesTheRadioOneUpdateBehindAtMost) {
  // Satellite operation on RS-44 with WinOrbit's doppler.
  kestrel->terminate();
  kestrel.reset();
  StandIn winorbit(runtime, {"winorbit", "trackinginfo", "dopplerhertz=0", "azimuthdegrees=200",
                             "elevationdegrees=12", "modeinfo=", "satellitename=AO-07"});
  ASSERT_TRUE(winorbit.says("serving winorbit|trackinginfo"));
  dir.write("startcfg.dat",
            "SATELLITE\r\n" + example_line("satdata.dat", "RS-44|") + "\r\nWINORBIT\r\n");
  SimOnPty radio(dir.path() / "burst.hex");
  start(radio.path(), [&radio] { return radio.frames(); });
  ASSERT_TRUE(winorbit.says("satellitename=RS-44\n"));
  ASSERT_TRUE(reads("txt_winorbit_doppler", "0"));
  // The start is over once its last frame, the uplink, is out.
  frames_after(start_up_frames, "14 59 65 00 2E");

  const std::size_t mark = sent();
  std::string burst;
  for (int i = 1; i <= 100; ++i) burst += "dopplerhertz=" + std::to_string(-100 * i) + "\n";
  winorbit.write(burst);
  // The last value, -10 kHz: 435.640 MHz less 10 kHz.
  const Frames f = frames_after(mark, "43 56 30 00 1E");
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), "43 56 30 00 1E") << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_winorbit_doppler", "-10000"));
  const Frames all = frames_count(mark, f.size() + 1);
  EXPECT_EQ(all.back().substr(12), "2E") << "its uplink follows";
  EXPECT_LE(all.size(), 8u) << "older values still waiting were replaced, not sent "
                            << testing::PrintToString(all);
}

// KESTREL on the example station, told to end once `frames` frames are on the
// wire: the radio must never be left under CAT control.
struct SignalDuringStartUp : ::testing::Test {
  test::TempDir dir;
};

TEST_F(SignalDuringStartUp, AtEveryPointOfTheSequenceTheRadioEndsWithCatOff) {
  const std::string config = example_config_without_polling();
  for (std::size_t n = 0; n <= example_start_up().size(); n += 3) {
    SCOPED_TRACE(n);
    test::TempDir run;
    run.write("ft736.cfg", config);
    SimOnPty sim(run.path() / "wire.hex");
    Kestrel k(run.path(), {"--device", QString::fromStdString(sim.path())});
    ASSERT_TRUE(test::run_events_until([&] { return sim.frames().size() >= n; }, wait_ms));
    const bool clean = k.terminate(wait_ms);
    const Frames f = sim.frames();
    // Ended before CAT on (perhaps before the program could catch the signal
    // at all): the radio was never touched.
    if (f.empty()) continue;
    EXPECT_TRUE(clean) << k.output();
    EXPECT_EQ(f.front(), cat_on);
    EXPECT_EQ(f.back(), cat_off) << testing::PrintToString(f);
    EXPECT_EQ(std::count(f.begin(), f.end(), cat_off), 1);
  }
}

TEST_F(SignalDuringStartUp, WhileAStartUpMessageBoxIsUpEndsThereAndSendsNothing) {
  // No ft736.cfg: start-up stops on a message box saying so.
  SimOnPty sim(dir.path() / "wire.hex");
  Kestrel k(dir.path(), {"--device", QString::fromStdString(sim.path())});
  // The DDE server is up and answers: the event loop runs, inside the box.
  ASSERT_TRUE(test::run_events_until(
      [&] { return std::filesystem::exists(k.runtime_dir() / "kestrel-dde" / "kestrel"); },
      wait_ms));
  info(k.runtime_dir(), "request", "txt_busy_value");
  ASSERT_TRUE(k.terminate(wait_ms)) << k.output();
  EXPECT_EQ(sim.frames(), Frames{}) << "start-up did not carry on to CAT on";
}

TEST_F(SignalDuringStartUp, WhileTheBoxSayingThePortCannotBeOpenedIsUpTheProgramEndsAtOnce) {
  // A port that cannot be opened: the box comes before CAT on; the program
  // ends at once and cleanly.
  dir.write("ft736.cfg", example_config_without_polling());
  Kestrel k(dir.path(), {"--device", "/nonexistent/tty"});
  ASSERT_TRUE(test::run_events_until(
      [&] { return std::filesystem::exists(k.runtime_dir() / "kestrel-dde" / "kestrel"); },
      wait_ms));
  info(k.runtime_dir(), "request", "txt_busy_value");
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(k.terminate(wait_ms)) << k.output();
  EXPECT_LT(t.elapsed(), answered_within_ms);
}

}  // namespace
}  // namespace kestrel::e2e
