#include "links/wisp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/messages.hpp"
#include "links/links_rig.hpp"

namespace kestrel::links {
namespace {

using ui::Control;

TEST(WispLine, TokensByPositionWithTheirTagsSkipped) {
  struct Row {
    const char* line;
    std::optional<links::WispTokens> tokens;
  } rows[] = {
      {" SNAO-07 AZ180 EL10.5 UP145900000 UMFM-N DN435800000 DMUSB ",
       links::WispTokens{"AO-07", "180", "10.5", "145900000", "FM-N", "435800000", "USB"}},
      {" SNFO-29 AZ1 EL2 UP3 UM DN4 DMCW extra ",
       links::WispTokens{"FO-29", "1", "2", "3", "", "4", "CW"}},
      {" S AZ1 EL2 UP3 UMFM DN4 DMCW ", links::WispTokens{"", "1", "2", "3", "FM", "4", "CW"}},
      {" SNAO-07 AZ180 EL10 UP145900000 UMFM-N DN435800000 ", std::nullopt},
      {" ** NO SATELLITE ** ", std::nullopt},
      {"  ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(links::wisp_tokens(row.line), row.tokens) << row.line;
}

TEST(WispLine, ModeWords) {
  const std::pair<const char*, const char*> rows[] = {
      {"FM-W", "FM"}, {"FM-N", "FMN"}, {"CW-W", "CW"},  {"CW-N", "CWN"},
      {"USB", "USB"}, {"PSK", "PSK"},  {"fm-n", "fm-n"}};
  for (const auto& [word, mode] : rows) EXPECT_EQ(links::wisp_mode(word), mode) << word;
}

// The operator in satellite operation on 2 m; WiSP announces AO-07.
struct WispLink : ::testing::Test, LinksRig {
  static std::string line(const std::string& az, const std::string& up_mode,
                          const std::string& downlink, const std::string& sat = "AO-07",
                          const std::string& uplink = "145900000") {
    return "SN" + sat + " AZ" + az + " EL10 UP" + uplink + " UM" + up_mode + " DN" + downlink +
           " DMFM-W\r";
  }
  // WiSP's item changes; the next tick fetches it.
  Frames poll(const std::string& general) {
    wisp_app.items.set("general", general);
    diag.timer_wisp.tick();
    return r.take_frames();
  }
  void start() {
    m.cmd_wisp.click();
    r.take_frames();
  }
  // WiSP control on, and AO-07 set up from its first line.
  void set_up_ao07() {
    serve_wisp(line("180", "FM-N", "435800000"));
    start();
    poll(line("180", "FM-N", "435800000"));
  }
  static bool has(const Frames& f, const std::string& frame) {
    return std::find(f.begin(), f.end(), frame) != f.end();
  }
};

TEST_F(WispLink, TheFirstLineSetsUpWithABeepAndTheSameLineAgainSendsNothing) {
  serve_wisp("");
  start();
  EXPECT_EQ(st.wisp_control, "ON");
  EXPECT_TRUE(diag.timer_wisp.enabled());
  EXPECT_EQ(diag.txt_wisp_easycomm.dde.mode, Control::DdeLink::Manual);
  EXPECT_EQ(m.cmd_wisp.back_colour(), ui::colour::orange);
  EXPECT_FALSE(m.frm_freq_step.visible());
  EXPECT_FALSE(m.cmd_timer.enabled());

  Frames f = poll(line("180", "FM-N", "435800000"));
  EXPECT_EQ(r.prompts.beeps, 1);
  EXPECT_TRUE(has(f, "00 00 00 00 0E")) << "a whole set-up";
  EXPECT_EQ(st.sat_selection, "AO-07|435.8|145.9|FM|FMN|0|0|NORM|0");
  EXPECT_EQ(st.tx_mode, "FMN");
  EXPECT_EQ(st.rx_mode, "FM");
  EXPECT_EQ(m.txt_status.caption(), "AO-07");
  EXPECT_FALSE(m.scr_m_tune.visible());
  EXPECT_EQ(dde.take_log(),
            (std::vector<std::string>{"connect gsc|tracking", "request gsc|tracking general"}));

  EXPECT_EQ(poll(line("180", "FM-N", "435800000")), Frames{});
  EXPECT_EQ(r.prompts.beeps, 1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(WispLink, ALineForTheSameSatelliteSendsOnlyWhatChanged) {
  set_up_ao07();

  Frames f = poll(line("190", "FM-N", "435801000"));
  ASSERT_EQ(f.size(), 1u) << testing::PrintToString(f);
  EXPECT_EQ(op(f[0]), "1E");
  EXPECT_EQ(hertz(f[0]), 435801000);
  EXPECT_EQ(diag.lbl_antenna.text(), " 190| 10");

  // The uplink mode only (the mode button's own action sends it once more).
  f = poll(line("190", "FM-W", "435801000"));
  ASSERT_FALSE(f.empty());
  for (const std::string& frame : f) EXPECT_EQ(frame, "08 00 00 00 27");
  EXPECT_EQ(st.tx_mode, "FM");
  EXPECT_EQ(poll(line("191", "PSK", "435801000")), Frames{}) << "a word outside the set";
  EXPECT_EQ(st.tx_mode, "FM");
  EXPECT_EQ(r.prompts.beeps, 1);
}

TEST_F(WispLink, AfterStopAndStartTheSameSatelliteIsNotSetUpAgain) {
  set_up_ao07();
  m.cmd_wisp.click();
  EXPECT_EQ(st.wisp_control, "OFF");
  EXPECT_FALSE(diag.timer_wisp.enabled());
  EXPECT_EQ(diag.txt_wisp_easycomm.text(), "");
  EXPECT_EQ(diag.txt_wisp_easycomm.dde.mode, Control::DdeLink::None);
  EXPECT_EQ(m.cmd_wisp.back_colour(), ui::colour::light_grey);
  EXPECT_TRUE(m.frm_freq_step.visible());
  EXPECT_EQ(m.txt_status.caption(), "");

  start();
  EXPECT_EQ(poll(line("200", "FM-N", "435800000")), Frames{});
  EXPECT_EQ(r.prompts.beeps, 1);
  EXPECT_EQ(diag.lbl_antenna.text(), " 200| 10");
}

TEST_F(WispLink, LinesThatSayNothingAreIgnored) {
  const std::string rows[] = {"** NO SATELLITE **\r", "\r", "", "SNAO-07 AZ180 EL10 UP1\r",
                              std::string("SNAO-07 AZ180 EL10 UP1 UMFM DN2") + '\0'};
  serve_wisp("");
  start();
  for (const std::string& general : rows) {
    SCOPED_TRACE(testing::PrintToString(general));
    EXPECT_EQ(poll(general), Frames{});
    EXPECT_EQ(st.wisp_control, "ON");
    EXPECT_EQ(st.wisp_last_sat, "");
  }
  EXPECT_EQ(r.prompts.beeps, 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(WispLink, AnUnusableLineIsReportedAndItsUsableTokensApplied) {
  struct Row {
    std::string general;
    const char* selection;
  } rows[] = {
      {line("180", "FM-N", "0"), "AO-07|0|145.9|FM|FMN|0|0|NORM|0"},
      {line("180", "FM-N", "435800000", "AO|07"), "AO|07|435.8|145.9|FM|FMN|0|0|NORM|0"},
  };
  serve_wisp("");
  start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.general);
    r.k.frm_errors.txt_lines.clear_items();
    st.tx_freq_mhz = 144.2;
    Frames f = poll(row.general);
    const std::string at = app::now_text(r.k);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            at + "  Error in convert_wisp_data_to_sat_selection",
                            at + "  Invalid Satellite Selection string:" + row.selection,
                            at + "    Invalid Sat selection from WISP Skipping Setup"}));
    EXPECT_FALSE(has(f, "00 00 00 00 0E")) << "no set-up";
    EXPECT_EQ(r.prompts.beeps, 0);
    EXPECT_EQ(st.tx_freq_mhz, 145.9) << "the uplink it did carry";
    EXPECT_EQ(st.tx_mode, "FMN");
    EXPECT_EQ(diag.lbl_antenna.text(), " 180| 10");
  }
}

TEST_F(WispLink, APeerThatIsMissingOrFailsEndsInTheStoppedState) {
  struct Row {
    const char* what;
    const char* says;
  } rows[] = {{"not running", "gsc is not running"},
              {"leaves", "gsc has gone away"},
              {"no such item", "unknown item general"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.k.frm_errors.txt_lines.clear_items();
    std::string what = row.what;
    if (what == "leaves") serve_wisp(line("180", "FM-N", "435800000"));
    Peer without_item;
    if (what == "no such item") serve(without_item, "gsc", "tracking", {{"generic", "x"}});
    m.cmd_wisp.click();
    if (what == "leaves") {
      dde.vanish("gsc");
      wisp_app.publication.reset();
    }
    diag.timer_wisp.tick();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(row.says), std::string::npos) << errors()[0];
    EXPECT_EQ(st.wisp_control, "OFF");
    EXPECT_FALSE(diag.timer_wisp.enabled());
    EXPECT_EQ(m.cmd_wisp.back_colour(), ui::colour::light_grey);
    EXPECT_EQ(m.txt_status.caption(), "");
    EXPECT_TRUE(m.scr_m_tune.visible());
    EXPECT_TRUE(m.cmd_winorbit.enabled());
    EXPECT_EQ(diag.txt_wisp_easycomm.dde.mode, Control::DdeLink::None);
    wisp_app.publication.reset();
  }
}

TEST_F(WispLink, NormalOperationEndsWispControlAndForgetsTheSatellite) {
  set_up_ao07();
  m.cmd_normal.click();
  EXPECT_EQ(st.wisp_control, "OFF");
  EXPECT_EQ(st.wisp_last_sat, "");
  EXPECT_TRUE(dde.links().empty());
  EXPECT_EQ(dde.log().back(), "close gsc|tracking");
  diag.timer_wisp.tick();
  EXPECT_EQ(dde.log().back(), "close gsc|tracking") << "no polling after the stop";
}

}  // namespace
}  // namespace kestrel::links
