#include "program/start_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/text.hpp"
#include "operating/selection.hpp"
#include "program/started_station.hpp"
#include "support/band_edges.hpp"

namespace kestrel::program {
namespace {

constexpr const char* cat_off_frame = "00 00 00 00 80";

struct StartFile : ::testing::Test, StartedStation {
  // startcfg.dat with these lines, applied; the frames it sent.
  Frames apply(const std::string& text, const std::string& name = "startcfg.dat") {
    r.dir.write(name, text);
    errors_before = errors().size();
    program::apply_start_file(k);
    return take_frames();
  }
  std::vector<std::string> new_errors() const {
    return {errors().begin() + static_cast<std::ptrdiff_t>(errors_before), errors().end()};
  }
  std::size_t errors_before = 0;
};

TEST_F(StartFile, SatelliteWithPskLeavesTheWindowOutOfUseAndCatOff) {
  Frames frames = apply("SATELLITE\r\n" + std::string(fo29) + "\r\nPSK\r\n");
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(std::find(frames.begin(), frames.end(), "43 58 50 00 1E"), frames.end())
      << "the radio is on FO-29's downlink before it is let go";
  EXPECT_EQ(frames.back(), cat_off_frame);
  EXPECT_FALSE(m.enabled());
  EXPECT_TRUE(m.visible());
  EXPECT_EQ(m.lbl_help.caption(), "Disabling CAT for External Doppler Control");
  EXPECT_EQ(st.sat_selection, fo29);
  EXPECT_EQ(st.full_duplex, "ON");
  EXPECT_EQ(st.doppler_source, "PSK") << "the event timer keeps to it";
  EXPECT_EQ(new_errors(), std::vector<std::string>{});
}

TEST_F(StartFile, SatelliteWithWinorbitSelectsTheWinorbitAfcSource) {
  serve_winorbit();
  apply("SATELLITE\r\n" + std::string(ao7) + "\r\nWINORBIT\r\n");
  EXPECT_TRUE(m.opt_afc_winorbit.checked());
  EXPECT_EQ(st.winorbit_level, "L1");
  EXPECT_TRUE(m.enabled());
  EXPECT_EQ(st.full_duplex, "ON");
}

TEST_F(StartFile, SatelliteWithAnyOtherSourceOnlySetsTheSatelliteUp) {
  Frames frames = apply("SATELLITE\r\n" + std::string(ao7) + "\r\nNOBODY\r\n");
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames.back(), cat_off_frame);
  EXPECT_TRUE(m.enabled());
  EXPECT_EQ(m.txt_status.caption(), "AO-7 mode B");
  EXPECT_FALSE(m.opt_afc_winorbit.checked());
  EXPECT_EQ(new_errors(), std::vector<std::string>{});
}

TEST_F(StartFile, KeywordsAreExactAndUpperCase) {
  for (const char* keyword : {"satellite", "Memory", "TIMER ", " WISP", "winorbit", "HELLO"}) {
    SCOPED_TRACE(keyword);
    StartedStation s;
    s.r.dir.write("startcfg.dat",
                  std::string(keyword) + "\r\n" + ao7 + "\r\nPSK\r\n" + calling + "\r\n");
    const std::size_t errors_before = s.errors().size();
    program::apply_start_file(s.k);
    EXPECT_EQ(s.take_frames(), Frames{});
    EXPECT_EQ(s.errors().size(), errors_before);
    EXPECT_TRUE(s.m.enabled());
    EXPECT_EQ(s.st.full_duplex, "OFF");
    EXPECT_EQ(s.st.sat_selection, "");
    EXPECT_EQ(s.st.mem_selection, "");
    EXPECT_FALSE(s.m.Timer2.enabled());
  }
}

TEST_F(StartFile, BlankAndCommentLinesBeforeEveryItemAreSkipped) {
  apply("\r\n# come up on the satellite\r\n\r\nSATELLITE\r\n#\r\n\r\n" + std::string(fo29) +
        "\r\n\r\n# who corrects doppler\r\nPSK\r\n");
  EXPECT_EQ(st.sat_selection, fo29);
  EXPECT_FALSE(m.enabled());
  EXPECT_EQ(new_errors(), std::vector<std::string>{});
}

TEST_F(StartFile, MemoryClearsTheSatelliteSelectionAndRecallsTheMemory) {
  // As if a satellite had been set up before.
  st.sat_selection = ao7;
  operating::Parse_sat_selection(k);
  ASSERT_EQ(st.full_duplex, "ON");
  take_frames();

  Frames frames =
      apply("# the calling channel\r\nMEMORY\r\n\r\n# 2 m FM\r\n" + std::string(calling) + "\r\n");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "00 00 00 00 89") << "the memory's simplex shift comes last";
  EXPECT_EQ(st.sat_selection, "");
  EXPECT_EQ(st.mem_selection, calling);
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 145.5);
  EXPECT_EQ(st.rx_mode, "FM");
  EXPECT_EQ(m.txt_status.caption(), "2m Calling");
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::green);
  EXPECT_TRUE(m.enabled());
}

TEST_F(StartFile, TimerStartsTheEventTimer) {
  apply("TIMER\r\n");
  EXPECT_TRUE(m.Timer2.enabled());
  EXPECT_TRUE(m.LBL_TIMER.visible());
  EXPECT_EQ(m.cmd_timer.back_colour(), ui::colour::yellow);
  EXPECT_FALSE(m.frm_function.enabled());
  EXPECT_FALSE(m.cmd_normal.enabled());
  EXPECT_FALSE(m.cmd_sat_mode.enabled());
}

TEST_F(StartFile, WispSwitchesWispControlOn) {
  serve_wisp();
  apply("WISP\r\n");
  EXPECT_EQ(st.wisp_control, "ON");
  EXPECT_EQ(m.txt_status.caption(), "WISP");
  EXPECT_EQ(m.cmd_wisp.back_colour(), ui::colour::orange);
  EXPECT_TRUE(k.frm_diagnostic.timer_wisp.enabled());
}

TEST_F(StartFile, WinorbitHandsControlToWinorbitAtLevelTwo) {
  serve_winorbit();
  apply("WINORBIT\r\n");
  EXPECT_EQ(st.winorbit_level, "L2");
  EXPECT_FALSE(m.cmd_timer.enabled());
  EXPECT_EQ(m.cmd_winorbit.back_colour(), ui::colour::orange);
  EXPECT_EQ(m.cmd_sat_mode.back_colour(), ui::colour::green);
  const std::vector<std::string> links = dde.links();
  EXPECT_NE(std::find(links.begin(), links.end(), "winorbit|trackinginfo modeinfo"), links.end());
}

TEST_F(StartFile, AFileThatEndsBeforeAnItemIsReportedAndNothingOfItApplied) {
  const char* texts[] = {
      "SATELLITE\r\n",
      "SATELLITE\r\n# the selection follows\r\n\r\n",
      "SATELLITE\r\nAO-7 mode B|145.95|432.15|USB|LSB|0|0|REV|NONE\r\n",
      "MEMORY\r\n\r\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    StartedStation s;
    s.r.dir.write("startcfg.dat", text);
    const std::size_t errors_before = s.errors().size();
    program::apply_start_file(s.k);
    EXPECT_EQ(s.take_frames(), Frames{});
    ASSERT_EQ(s.errors().size(), errors_before + 1);
    EXPECT_NE(s.errors().back().find("startcfg.dat ends before"), std::string::npos)
        << s.errors().back();
    EXPECT_EQ(s.st.sat_selection, "");
    EXPECT_EQ(s.st.mem_selection, "");
    EXPECT_EQ(s.st.doppler_source, "");
    EXPECT_EQ(s.st.full_duplex, "OFF");
  }
}

TEST_F(StartFile, NoFileOrOnlyCommentsDoesNothingAndSaysNothing) {
  errors_before = errors().size();
  program::apply_start_file(k);
  EXPECT_EQ(take_frames(), Frames{});
  EXPECT_EQ(apply("# SATELLITE\r\n\r\n# TIMER\r\n"), Frames{});
  EXPECT_EQ(new_errors(), std::vector<std::string>{});
  EXPECT_EQ(st.full_duplex, "OFF");
}

TEST_F(StartFile, TheNameIsFoundWhateverItsCase) {
  apply("TIMER\r\n", "STARTCFG.DAT");
  EXPECT_TRUE(m.Timer2.enabled());
}

TEST_F(StartFile, TheExampleComesUpOnTheCallingChannel) {
  Frames frames = apply(example_file("startcfg.dat"));
  EXPECT_FALSE(frames.empty());
  EXPECT_EQ(st.mem_selection, calling);
  EXPECT_EQ(m.txt_status.caption(), "2m Calling");
  EXPECT_TRUE(m.enabled());
  EXPECT_EQ(new_errors(), std::vector<std::string>{});
}

struct StartFileBands : StartFile, ::testing::WithParamInterface<test::BandCase> {};

TEST_P(StartFileBands, AMemoryFollowsTheBandRule) {
  const auto& [edge, all] = GetParam();
  test::install_everything(k, all);
  const test::Tuned before = test::tuned(k);
  const Frames frames =
      apply("MEMORY\r\nEdge|" + app::shortest(edge.mhz) + "|0|0|FM|S0|OFF|0|NONE\r\n");
  test::expect_band_rule(k, edge, test::tunable(edge, all), before, frames);
}

INSTANTIATE_TEST_SUITE_P(Edges, StartFileBands, test::band_cases(), test::band_case_name);

TEST(StartUp, AppliesTheStartFileAsItsLastStep) {
  test::Rig r;
  r.dir.write("ft736.cfg", example_file("ft736.cfg"));
  r.dir.write("startcfg.dat", "MEMORY\r\n" + std::string(north_hill) + "\r\n");
  program::start_program(r.k);
  EXPECT_EQ(r.k.st.mem_selection, north_hill);
  EXPECT_EQ(r.k.frm_main.txt_status.caption(), "North Hill 2m");
  Frames frames = r.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "00 06 00 00 F9") << "the memory's 600 kHz shift comes last";
}

}  // namespace
}  // namespace kestrel::program
