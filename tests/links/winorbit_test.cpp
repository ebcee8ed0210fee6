#include "links/winorbit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "links/winorbit_rig.hpp"
#include "operating/arrangements.hpp"

namespace kestrel::links {
namespace {

using ui::Control;
using ui::MainWindow;

TEST_F(WinOrbitLink, LevelOneStartPokesTheNameFirstThenCorrectsOnce) {
  serve_winorbit(ao07, "-1250", "12", "200");
  m.opt_afc_winorbit.click();

  EXPECT_EQ(dde.take_log(), (std::vector<std::string>{
                                "connect winorbit|trackinginfo",
                                "advise winorbit|trackinginfo dopplerhertz",
                                "advise winorbit|trackinginfo azimuthdegrees",
                                "advise winorbit|trackinginfo elevationdegrees",
                                "advise winorbit|trackinginfo satellitename",
                                "poke winorbit|trackinginfo satellitename=RS-44",
                            }));
  // WinOrbit's doppler came while its elevation was still unknown: the one
  // correction is the start's own, after the name.
  Frames f = r.take_frames();
  ASSERT_EQ(f.size(), 3u) << testing::PrintToString(f);
  EXPECT_EQ(f[0], "poke satellitename=RS-44");
  EXPECT_EQ(op(f[1]), "1E");
  EXPECT_EQ(hertz(f[1]), 435798750);
  EXPECT_EQ(op(f[2]), "2E");
  EXPECT_NEAR(hertz(f[2]), 145900418.5, 10) << "the uplink's doppler scaled and reversed";
  EXPECT_EQ(st.winorbit_level, "L1");
  EXPECT_EQ(st.sat_name, "RS-44") << "level 1 keeps the satellite chosen here";
  EXPECT_EQ(m.txt_status.caption(), "RS-44");
  EXPECT_EQ(diag.lbl_antenna.text(), " 200| 12");
  EXPECT_TRUE(m.frm_at_bird.visible());
  EXPECT_EQ(winorbit_links(), (std::vector<std::string>{"dopplerhertz", "azimuthdegrees",
                                                        "elevationdegrees", "satellitename"}));

  winorbit_app.items.set("dopplerhertz", "-1190");
  f = r.take_frames();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(hertz(f[0]), 435798810);
  EXPECT_EQ(op(f[1]), "2E");
}

TEST_F(WinOrbitLink, LevelOneCorrectsBeforeAnyUpdateArrives) {
  winorbit("12", "-1250");  // what the boxes held from an earlier link
  serve_winorbit("", "-1250", "12");
  r.take_frames();
  dde.set_deferred(true);
  m.opt_afc_winorbit.click();
  Frames f = r.take_frames();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(hertz(f[0]), 435798750);
  EXPECT_EQ(op(f[1]), "2E");
  EXPECT_EQ(dde.log().back(), "poke winorbit|trackinginfo satellitename=RS-44");

  dde.run_pending();  // WinOrbit takes the name; its values are those the boxes held
  EXPECT_EQ(r.take_frames(), Frames{"poke satellitename=RS-44"});
  EXPECT_EQ(m.txt_status.caption(), "RS-44");
}

TEST_F(WinOrbitLink, TheButtonTwiceReturnsToLevelZeroWithTheControlsBack) {
  serve_winorbit(ao07);
  m.cmd_winorbit.click();
  EXPECT_EQ(st.winorbit_level, "L2");
  EXPECT_EQ(st.sat_name, "AO-07") << "the mode information set the radio up";
  Frames f = r.take_frames();
  EXPECT_NE(std::find(f.begin(), f.end(), "00 00 00 00 0E"), f.end()) << "full duplex on";
  EXPECT_EQ(m.cmd_winorbit.back_colour(), ui::colour::orange);
  EXPECT_EQ(m.cmd_sat_mode.back_colour(), ui::colour::green);
  EXPECT_EQ(winorbit_links().size(), 5u);

  const Control MainWindow::*hidden[] = {&MainWindow::frm_afc,       &MainWindow::frm_locked_tuning,
                                         &MainWindow::scr_m_tune,    &MainWindow::scr_s_tune,
                                         &MainWindow::frm_freq_step, &MainWindow::frm_freq_save};
  const Control MainWindow::*disabled[] = {&MainWindow::cmd_timer, &MainWindow::cmd_wisp,
                                           &MainWindow::cmd_external};
  for (auto c : hidden) EXPECT_FALSE((m.*c).visible()) << (m.*c).name();
  for (auto c : disabled) EXPECT_FALSE((m.*c).enabled()) << (m.*c).name();
  EXPECT_TRUE(m.cmd_winorbit.enabled()) << "so that it can be switched off";

  m.cmd_winorbit.click();
  EXPECT_EQ(st.winorbit_level, "L0");
  for (auto c : hidden) EXPECT_EQ((m.*c).visible(), c != &MainWindow::scr_s_tune) << (m.*c).name();
  for (auto c : disabled) EXPECT_TRUE((m.*c).enabled()) << (m.*c).name();
  EXPECT_TRUE(m.frm_afc.enabled());
  EXPECT_EQ(m.txt_uplink_at_bird.text(), "Unknown");
  EXPECT_EQ(m.txt_downlink_at_bird.text(), "Unknown");
  EXPECT_FALSE(m.frm_at_bird.visible());
  EXPECT_EQ(m.cmd_winorbit.back_colour(), ui::colour::light_grey);
  EXPECT_EQ(m.txt_status.caption(), "");
  EXPECT_TRUE(winorbit_links().empty());
  EXPECT_EQ(dde.log().back(), "close winorbit|trackinginfo");
  EXPECT_TRUE(errors().empty());
}

TEST_F(WinOrbitLink, AfcOffEndsLevelOneButLeavesLevelTwo) {
  struct Row {
    const char* level;
    Control MainWindow::*start;
    std::size_t links_after;
  } rows[] = {{"L1", &MainWindow::opt_afc_winorbit, 0}, {"L2", &MainWindow::cmd_winorbit, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    serve_winorbit();
    (m.*row.start).click();
    ASSERT_EQ(st.winorbit_level, row.level);
    m.OPT_AFC_OFF.click();
    EXPECT_EQ(winorbit_links().size(), row.links_after);
    EXPECT_EQ(st.winorbit_level, row.links_after ? row.level : "L0");
    operating::normal_operation(r.k);
    EXPECT_TRUE(winorbit_links().empty());
    apply(rs44);
  }
}

TEST_F(WinOrbitLink, AzimuthAndElevationReachTheAntennaDataEvenBelowTheHorizon) {
  serve_winorbit();
  m.opt_afc_winorbit.click();
  r.take_frames();
  winorbit_app.items.set("azimuthdegrees", "123.4");
  winorbit_app.items.set("elevationdegrees", "45");
  EXPECT_EQ(diag.lbl_antenna.text(), " 123.4| 45");
  winorbit_app.items.set("elevationdegrees", "-2.5");
  winorbit_app.items.set("azimuthdegrees", "124");
  EXPECT_EQ(diag.lbl_antenna.text(), " 124|-2.5");
  winorbit_app.items.set("dopplerhertz", "-800");
  EXPECT_TRUE(r.take_frames().empty()) << "no doppler below the horizon";
}

// The two items come one by one: a position is shown once both are known, and a
// new session's first azimuth is not paired with the last session's elevation.
TEST_F(WinOrbitLink, APositionIsShownOnlyOnceItsAzimuthAndElevationAreBothKnown) {
  diag.lbl_antenna.set_text(" 0| 0");
  serve_winorbit("", "0", "", "100");
  m.opt_afc_winorbit.click();
  EXPECT_EQ(diag.lbl_antenna.text(), " 0| 0") << "no elevation yet";
  winorbit_app.items.set("elevationdegrees", "20");
  EXPECT_EQ(diag.lbl_antenna.text(), " 100| 20");
  links::winorbit_stop(r.k);
  serve_winorbit("", "0", "", "150");
  m.opt_afc_winorbit.click();
  EXPECT_EQ(diag.lbl_antenna.text(), " 100| 20") << "the old elevation is not the new one's";
  winorbit_app.items.set("elevationdegrees", "-3");
  EXPECT_EQ(diag.lbl_antenna.text(), " 150|-3");
}

TEST_F(WinOrbitLink, LevelTwoFollowsTheModeInformationAndTheName) {
  serve_winorbit();
  m.cmd_winorbit.click();
  r.take_frames();
  winorbit_app.items.set("modeinfo", "FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  Frames f = r.take_frames();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front(), "00 00 00 00 0E") << "each mode information is a whole set-up";
  EXPECT_EQ(st.rx_freq_mhz, 435.85);
  winorbit_app.items.set("modeinfo", "");
  EXPECT_TRUE(r.take_frames().empty());
  winorbit_app.items.set("satellitename", "FO-29");
  EXPECT_EQ(m.txt_status.caption(), "FO-29");
}

TEST_F(WinOrbitLink, ModeInformationOutsideLevelTwoIsNotApplied) {
  serve_winorbit();
  m.opt_afc_winorbit.click();
  r.take_frames();
  diag.txt_winorbit_modeinfo.set_text("FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  EXPECT_TRUE(r.take_frames().empty());
  EXPECT_EQ(st.sat_name, "RS-44");
}

// Both ways in, against no WinOrbit, and WinOrbit leaving in the middle.
TEST_F(WinOrbitLink, APeerThatIsMissingOrLeavesEndsInTheStoppedState) {
  struct Row {
    const char* what;
    Control MainWindow::*start;
    bool running;
    const char* says;
  } rows[] = {
      {"Winorb, not running", &MainWindow::opt_afc_winorbit, false, "winorbit is not running"},
      {"button, not running", &MainWindow::cmd_winorbit, false, "winorbit is not running"},
      {"Winorb, leaves", &MainWindow::opt_afc_winorbit, true, "winorbit has gone away"},
      {"button, leaves", &MainWindow::cmd_winorbit, true, "winorbit has gone away"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.k.frm_errors.txt_lines.clear_items();
    if (row.running) serve_winorbit();
    (m.*row.start).click();
    if (row.running) {
      ASSERT_NE(st.winorbit_level, "L0");
      dde.vanish("winorbit");
      winorbit_app.publication.reset();
    }
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(row.says), std::string::npos) << errors()[0];
    EXPECT_EQ(st.winorbit_level, "L0");
    EXPECT_EQ(st.afc_active, 0);
    EXPECT_EQ(m.txt_status.caption(), "");
    EXPECT_TRUE(m.OPT_AFC_OFF.checked());
    if (row.start == &MainWindow::cmd_winorbit) {
      EXPECT_EQ(m.cmd_winorbit.back_colour(), ui::colour::light_grey);
    }
    EXPECT_TRUE(m.scr_m_tune.visible());
    EXPECT_TRUE(m.frm_afc.visible());
    EXPECT_TRUE(m.cmd_wisp.enabled());
    EXPECT_FALSE(m.frm_at_bird.visible());
    EXPECT_EQ(diag.txt_winorbit_doppler.dde.mode, Control::DdeLink::None);
    EXPECT_TRUE(winorbit_links().empty());
  }
}

TEST_F(WinOrbitLink, NormalOperationStopsTheLinkAtAnyLevel) {
  serve_winorbit();
  m.cmd_winorbit.click();
  m.cmd_normal.click();
  EXPECT_EQ(st.winorbit_level, "L0");
  EXPECT_TRUE(winorbit_links().empty());
  EXPECT_TRUE(m.frm_freq_step.visible());
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kestrel::links

namespace kestrel::links {
namespace {

// Behind a socket the link's first values come one by one after the start,
// doppler before elevation: the start's one correction waits for the elevation.
TEST_F(WinOrbitLink, OverARealLinkTheFirstCorrectionComesWithTheFirstElevation) {
  serve_winorbit(ao07, "-1250", "12", "200");
  dde.set_deferred(true);
  m.opt_afc_winorbit.click();
  EXPECT_TRUE(r.frames().empty()) << "no value has come yet";
  dde.run_pending();
  Frames f = r.take_frames();
  std::erase_if(f, [](const std::string& e) { return e.starts_with("poke "); });
  ASSERT_EQ(f.size(), 2u) << testing::PrintToString(f);
  EXPECT_EQ(hertz(f[0]), 435798750);
  EXPECT_NEAR(hertz(f[1]), 145900418.5, 10);
  const auto log = dde.take_log();
  EXPECT_NE(std::find(log.begin(), log.end(), "poke winorbit|trackinginfo satellitename=RS-44"),
            log.end());

  diag.txt_winorbit_el.set_text("13");
  EXPECT_TRUE(r.take_frames().empty()) << "later elevations alone send nothing";
}

}  // namespace
}  // namespace kestrel::links
