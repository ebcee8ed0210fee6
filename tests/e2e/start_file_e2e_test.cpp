// Each keyword of startcfg.dat, the real binary on the virtual radio: what the
// radio is set to after start-up (the frames on the wire, decoded as the radio
// decodes them), what KESTREL publishes on its Info topic, and the stand-in
// trackers it hands the radio to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* cat_off = "00 00 00 00 80";

bool has(const Frames& frames, const std::string& frame) {
  return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

struct StartFileOnTheWire : VirtualRadioStation {
  // KESTREL started with this startcfg.dat.
  void start_with(const std::string& start_file) {
    dir.write("startcfg.dat", start_file);
    start_on_the_virtual_radio();
  }
  // What the start-up file sent, once `last` is among it.
  Frames start_file_frames(const std::string& last) { return frames_after(start_up_frames, last); }
  // The radio after everything on the wire so far.
  sim::RadioState radio() { return radio_after(frames()); }
  // The radio once what is on the wire gives it `wanted`: frames leave paced
  // while KESTREL already answers from what it has set.
  sim::RadioState radio_when(const std::function<bool(const sim::RadioState&)>& wanted) {
    sim::RadioState r;
    test::run_events_until(
        [&] {
          r = radio();
          return wanted(r);
        },
        wait_ms);
    return r;
  }
  // Replaces a data file whole, as a careful writer does: a new file renamed over the old.
  void replace_file(const std::string& name, const std::string& text) {
    dir.write(name + ".new", text);
    fs::rename(dir.path() / (name + ".new"), dir.path() / name);
  }
};

const std::string rs44 = example_line("satdata.dat", "RS-44|");
const std::string fo29 = example_line("satdata.dat", "FO-29|");
const std::string ao7 = example_line("satdata.dat", "AO-7 mode B|");
const std::string north_hill = example_line("memory.dat", "North Hill 2m|");
const std::string calling = example_line("memory.dat", "2m Calling|");

TEST_F(StartFileOnTheWire, SatelliteWithPskSetsTheSatelliteUpThenSwitchesCatOff) {
  ASSERT_FALSE(fo29.empty());
  start_with("SATELLITE\r\n" + fo29 + "\r\nPSK\r\n");
  Frames f = start_file_frames(cat_off);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), cat_off) << testing::PrintToString(f);
  EXPECT_TRUE(has(f, "43 58 50 00 1E")) << "FO-29's downlink";
  EXPECT_TRUE(has(f, "14 59 50 00 2E")) << "FO-29's uplink";

  sim::RadioState r = radio();
  EXPECT_FALSE(r.cat_on) << "the radio is left to the outside doppler program";
  EXPECT_TRUE(r.full_duplex);
  EXPECT_EQ(r.duplex_rx_hz, 435'850'000);
  EXPECT_EQ(r.duplex_tx_hz, 145'950'000);
  EXPECT_EQ(r.duplex_rx_mode, sim::Mode::USB);
  EXPECT_EQ(r.duplex_tx_mode, sim::Mode::LSB);

  // KESTREL runs on, out of the radio's way, and says what it set up.
  EXPECT_EQ(info("request", "txt_sat_selection"), fo29 + "\n");
}

TEST_F(StartFileOnTheWire, SatelliteWithWinorbitTracksWithTheStandInsDoppler) {
  ASSERT_FALSE(rs44.empty());
  StandIn winorbit(runtime, {"winorbit", "trackinginfo", "dopplerhertz=-9000", "azimuthdegrees=200",
                             "elevationdegrees=12", "modeinfo=", "satellitename=AO-07"});
  ASSERT_TRUE(winorbit.says("serving winorbit|trackinginfo"));
  start_with("SATELLITE\r\n" + rs44 + "\r\nWINORBIT\r\n");

  // Level 1: WinOrbit is told the satellite chosen here, and KESTREL follows
  // WinOrbit's doppler: 435.640 MHz less 8 kHz.
  ASSERT_TRUE(winorbit.says("satellitename=RS-44\n"));
  Frames f = start_file_frames("00 00 00 00 8A");
  EXPECT_TRUE(has(f, "43 56 40 00 1E")) << "RS-44's downlink " << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_winorbit_doppler", "-9000"));
  EXPECT_TRUE(reads("lbl_antenna", " 200| 12"));
  EXPECT_EQ(info("request", "txt_sat_selection"), rs44 + "\n");

  // The start's one correction, -9 kHz on both, is the last of the start.
  radio_when([](const sim::RadioState& r) { return r.duplex_tx_hz != 145'965'000; });
  const std::size_t mark = sent();
  winorbit.write("dopplerhertz=-8000\n");
  f = frames_count(mark, 2);
  ASSERT_EQ(f.size(), 2u) << testing::PrintToString(f);
  EXPECT_EQ(f[0], "43 56 32 00 1E");
  // The inverting transponder moves the uplink the other way, scaled to 2 m.
  EXPECT_EQ(f[1].substr(12), "2E");
  EXPECT_NEAR(static_cast<double>(frequency_of(f[1])), 145'965'000 + 8000 * 145.965 / 435.64, 10);
  EXPECT_TRUE(reads("txt_winorbit_doppler", "-8000"));
}

TEST_F(StartFileOnTheWire, WispHandsTheRadioToTheStandInWisp) {
  // WiSP polled twice a second rather than every 5 s.
  config = replaced(config, "\r\n5000\r\n", "\r\n500\r\n");
  // WiSP's line: tagged tokens, then one terminating character (CR here).
  auto line = [](const char* downlink_hz, const char* az) {
    return std::string("SNSO-50 AZ") + az + " EL10 UP145850000 UMFM-N DN" + downlink_hz +
           " DMFM-W\r";
  };
  auto escaped = [](std::string text) {
    for (auto [from, to] : {std::pair{" ", "%20"}, std::pair{"\r", "%0D"}})
      for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, 1, to);
    return text;
  };
  StandIn wisp(
      runtime,
      {"gsc", "tracking", QString::fromStdString("general=" + escaped(line("436795000", "180")))},
      true);
  ASSERT_TRUE(wisp.says("serving gsc|tracking"));
  start_with("WISP\r\n");

  // The first line sets the radio up for the new satellite.
  Frames f = start_file_frames("14 58 50 00 2E");
  EXPECT_TRUE(has(f, "43 67 95 00 1E")) << testing::PrintToString(f);
  EXPECT_TRUE(has(f, "14 58 50 00 2E"));
  // The set-up ends with tone squelch off.
  frames_after(start_up_frames + f.size(), "00 00 00 00 8A");
  sim::RadioState r = radio();
  EXPECT_TRUE(r.full_duplex);
  EXPECT_EQ(r.duplex_rx_mode, sim::Mode::FM) << "FM-W";
  EXPECT_EQ(r.duplex_tx_mode, sim::Mode::FMN) << "FM-N";
  EXPECT_EQ(info("request", "txt_sat_selection"), "SO-50|436.795|145.85|FM|FMN|0|0|NORM|0\n");
  EXPECT_EQ(info("request", "txt_wisp_easycomm"), line("436795000", "180") + "\n");

  // The same satellite moved by doppler: only the receive frequency follows,
  // and the antenna data.
  const std::size_t mark = sent();
  wisp.write("general=" + escaped(line("436790000", "181")) + "\n");
  ASSERT_TRUE(reads("lbl_antenna", " 181| 10"));
  EXPECT_EQ(frames_count(mark, 1), Frames{"43 67 90 00 1E"});
}

TEST_F(StartFileOnTheWire, WinorbitSetsTheRadioUpFromTheStandInsModeInformation) {
  ASSERT_FALSE(rs44.empty());
  StandIn winorbit(runtime, {"winorbit", "trackinginfo", "dopplerhertz=0", "azimuthdegrees=90",
                             "elevationdegrees=5", QString::fromStdString("modeinfo=" + rs44),
                             "satellitename=RS-44"});
  ASSERT_TRUE(winorbit.says("serving winorbit|trackinginfo"));
  start_with("WINORBIT\r\n");

  Frames f = start_file_frames("43 56 40 00 1E");
  EXPECT_TRUE(has(f, "00 00 00 00 0E")) << "full duplex on";
  EXPECT_TRUE(has(f, "43 56 40 00 1E")) << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_sat_selection", rs44));
  EXPECT_EQ(info("request", "txt_winorbit_modeinfo"), rs44 + "\n");

  // WinOrbit moves on to another satellite: the whole set-up follows.
  std::size_t mark = sent();
  winorbit.write("modeinfo=" + fo29 + "\n");
  EXPECT_TRUE(has(frames_after(mark, "43 58 50 00 1E"), "43 58 50 00 1E"));
  EXPECT_TRUE(reads("txt_sat_selection", fo29));
  sim::RadioState r = radio_when([](const sim::RadioState& r) { return r.duplex_tx_hz != 145'965'000; });
  EXPECT_EQ(r.duplex_rx_hz, 435'850'000);
  EXPECT_EQ(r.duplex_tx_hz, 145'950'000);

  mark = sent();
  winorbit.write("dopplerhertz=-5000\n");
  EXPECT_TRUE(has(frames_after(mark, "43 58 45 00 1E"), "43 58 45 00 1E"));
}

TEST_F(StartFileOnTheWire, MemoryRecallsTheRepeater) {
  ASSERT_FALSE(north_hill.empty());
  start_with("# a repeater of examples/memory.dat\r\nMEMORY\r\n" + north_hill + "\r\n");
  Frames f = start_file_frames("00 06 00 00 F9");
  EXPECT_EQ(f.back(), "00 06 00 00 F9") << "the 600 kHz shift comes last";
  expect_north_hill(radio());
  EXPECT_EQ(info("request", "txt_repeater_selection"), north_hill + "\n");
}

TEST_F(StartFileOnTheWire, TimerFollowsTimerDatAsItChanges) {
  ASSERT_FALSE(ao7.empty());
  // The example: AO-7 mode B, doppler left to WiSP.
  dir.write("timer.dat", example_file("timer.dat"));
  start_with("TIMER\r\n");
  Frames f = start_file_frames("43 21 50 00 2E");
  EXPECT_TRUE(has(f, "14 59 50 00 1E")) << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_sat_selection", ao7));
  sim::RadioState r = radio();
  EXPECT_TRUE(r.full_duplex);
  EXPECT_EQ(r.duplex_rx_hz, 145'950'000);
  EXPECT_EQ(r.duplex_tx_hz, 432'150'000);

  // Another program writes a memory into the file: terrestrial, on the repeater.
  std::size_t mark = sent();
  replace_file("timer.dat", "# from the scheduler\r\nMEMORY\r\n" + north_hill + "\r\n");
  f = frames_after(mark, "00 06 00 00 F9");
  EXPECT_TRUE(has(f, "00 00 00 00 8E")) << "full duplex off " << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_repeater_selection", north_hill));
  expect_north_hill(radio());

  // And back to a memory of the same file a moment later.
  mark = sent();
  replace_file("timer.dat", "MEMORY\r\n" + calling + "\r\n");
  f = frames_after(mark, "00 00 00 00 89");
  EXPECT_TRUE(has(f, "14 55 00 00 01")) << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_repeater_selection", calling));
  EXPECT_EQ(radio().shift, 'S');
}

}  // namespace
}  // namespace kestrel::e2e
