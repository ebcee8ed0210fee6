#include "links/external.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/text.hpp"
#include "features/repeater.hpp"
#include "links/external_rig.hpp"
#include "support/band_edges.hpp"

namespace kestrel::links {
namespace {

using ui::Control;
using ui::MainWindow;

TEST_F(External, FunctionTwoWithWispAndSplitOnSwitchesBothOffAndNothingElse) {
  serve_wisp("");
  m.cmd_wisp.click();
  features::split_enable(r.k);
  take();

  Frames f = poke_frames("txt_ext_funct_ctrl", "2");
  EXPECT_EQ(f, Frames(std::begin(simplex_and_no_shift), std::end(simplex_and_no_shift)));
  EXPECT_EQ(dde.take_log(), (std::vector<std::string>{"poke KESTREL|Info txt_ext_funct_ctrl=2",
                                                      "close gsc|tracking"}));
  EXPECT_EQ(st.wisp_control, "OFF");
  EXPECT_EQ(st.split_on, "OFF");
  EXPECT_EQ(st.external_control, "OFF");
  EXPECT_EQ(st.winorbit_level, "L0");
  EXPECT_NE(m.cmd_external.back_colour(), ui::colour::orange);
}

TEST_F(External, TheSameCodeTwiceRunsTheReleaseAndTheActionTwice) {
  // Split on sends nothing until the radio is tuned; split off sends simplex.
  const Frames split_on = poke_frames("txt_ext_funct_ctrl", "3");
  EXPECT_EQ(st.split_on, "ON");
  Frames again(std::begin(simplex_and_no_shift), std::end(simplex_and_no_shift));
  again.insert(again.end(), split_on.begin(), split_on.end());
  EXPECT_EQ(poke_frames("txt_ext_funct_ctrl", "3"), again);
  EXPECT_EQ(st.split_on, "ON");
}

TEST_F(External, SelectionsAreObeyedOnlyWhileExternalControlIsOn) {
  struct Row {
    const char* item;
    const char* value;
  } rows[] = {{"txt_ext_freq", "145.5"},
              {"txt_ext_mem_sel", "Club|146.94|10|20|FM|-600|ENCODE|88.5|NONE"},
              {"txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE"}};
  for (const Row& row : rows) EXPECT_EQ(poke_frames(row.item, row.value), Frames{}) << row.item;
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(st.rx_freq_mhz, 144.2);
}

TEST_F(External, TextThatIsNotANumberIsIgnored) {
  serve_wisp("");
  poke("txt_ext_funct_ctrl", "7");
  m.cmd_wisp.click();  // what a client could not have done: shows that nothing is released
  take();
  for (const char* text : {"abc", "", " ", "7x", "--1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(poke_frames("txt_ext_freq", text), Frames{});
    EXPECT_EQ(poke_frames("txt_ext_funct_ctrl", text), Frames{});
    EXPECT_EQ(st.wisp_control, "ON");
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(External, AFrequencyIsTunedAndTheStatusAskedFor) {
  poke("txt_ext_funct_ctrl", "7");
  take();
  EXPECT_EQ(poke_frames("txt_ext_freq", " 145.5"),
            (Frames{"14 55 00 00 01", "00 00 00 00 E7", "00 00 00 00 F7"}));
  r.serial.receive("01 00 00 00 E7");
  std::string busy;
  client->request("txt_busy_value", [&](const platform::DdeReply& reply) { busy = reply.value; });
  EXPECT_EQ(busy, "1");

  // From full duplex the radio goes back to terrestrial operation first.
  poke("txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
  take();
  Frames f = poke_frames("txt_ext_freq", "145.525");
  EXPECT_NE(std::find(f.begin(), f.end(), "00 00 00 00 8E"), f.end()) << "full duplex off";
  EXPECT_EQ(last(f, 3), (Frames{"14 55 25 00 01", "00 00 00 00 E7", "00 00 00 00 F7"}));
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(st.external_control, "ON");
}

// The client's exchange: a step, then the busy and meter values as the replies
// to the status queries leave them, with the diagnostic window hidden.
TEST_F(External, TheClientReadsTheMeterValueAfterAStep) {
  diag.hide();
  poke("txt_ext_funct_ctrl", "7");
  EXPECT_EQ(last(poke_frames("txt_ext_freq", "145.5"), 2),
            Frames(std::begin(status_queries), std::end(status_queries)));
  r.serial.receive("01 00 00 00 E7");
  r.serial.receive("5A 00 00 00 F7");
  std::string meter;
  client->request("txt_meter_value", [&](const platform::DdeReply& reply) { meter = reply.value; });
  EXPECT_EQ(meter, "90");
}

// A frequency the radio cannot be set to is refused before anything goes out:
// no band frequency first, no way out of full duplex, and the record keeps
// what the radio has.
TEST_F(External, AFrequencyTheRadioCannotTakeSendsNothing) {
  struct Row {
    const char* what;
    const char* value;
    const char* named;
    bool full_duplex;
  } rows[] = {
      {"between 6 m and 2 m", "65", "65.00000", false},
      {"above 23 cm", "2000", "2000.00000", false},
      {"below every band", "12.5", "12.50000", false},
      {"from full duplex", "65", "65.00000", true},
  };
  poke("txt_ext_funct_ctrl", "7");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    poke("txt_ext_freq", "145.5");
    if (row.full_duplex) poke("txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
    take();
    r.k.frm_errors.txt_lines.clear_items();
    const double before = st.rx_freq_mhz;
    EXPECT_EQ(poke_frames("txt_ext_freq", row.value), Frames{});
    EXPECT_EQ(st.rx_freq_mhz, before);
    EXPECT_TRUE(m.opt_2m.checked());
    EXPECT_EQ(st.full_duplex, row.full_duplex ? "ON" : "OFF");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(row.named), std::string::npos) << errors()[0];
  }
}

TEST_F(External, AMemoryIsRecalledAndTheStatusAskedFor) {
  poke("txt_ext_funct_ctrl", "7");
  poke("txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
  take();
  Frames f = poke_frames("txt_ext_mem_sel", "Club|146.94|10|20|FM|-600|ENCODE|88.5|NONE");
  EXPECT_EQ(last(f, 2), Frames(std::begin(status_queries), std::end(status_queries)));
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(st.rx_freq_mhz, 146.94);
  EXPECT_EQ(diag.lbl_antenna.text(), " 10| 20");
}

TEST_F(External, ASatelliteSelectionSwitchesToSatelliteOperationOnlyFromTerrestrial) {
  poke("txt_ext_funct_ctrl", "7");
  take();
  const char* selection = "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE";
  Frames f = poke_frames("txt_ext_sat_sel", selection);
  ASSERT_NE(f.front(), "00 00 00 00 0E") << "the switch to satellite operation comes first";
  EXPECT_EQ(last(f, 2), Frames(std::begin(status_queries), std::end(status_queries)));
  EXPECT_EQ(st.full_duplex, "ON");
  EXPECT_TRUE(m.frm_locked_tuning.visible());

  m.frm_locked_tuning.set_visible(false);  // shown again only by the switch
  f = poke_frames("txt_ext_sat_sel", "FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  EXPECT_EQ(f.front(), "00 00 00 00 0E");
  EXPECT_FALSE(m.frm_locked_tuning.visible());
  EXPECT_EQ(st.sat_name, "FO-29");
}

TEST_F(External, FunctionCodesStartAndStopTheSources) {
  serve_winorbit();
  serve_wisp("");
  struct Row {
    const char* code;
    const char* winorbit_level;
    const char *wisp, *external;
    std::vector<std::string> log;
  } rows[] = {
      {"4",
       "L0",
       "OFF",
       "OFF",
       {"connect winorbit|trackinginfo", "advise winorbit|trackinginfo dopplerhertz",
        "advise winorbit|trackinginfo azimuthdegrees",
        "advise winorbit|trackinginfo elevationdegrees",
        "advise winorbit|trackinginfo satellitename", "poke winorbit|trackinginfo satellitename="}},
      {"40", "L0", "OFF", "OFF", {"close winorbit|trackinginfo"}},
      {"5", "L0", "ON", "OFF", {"connect gsc|tracking"}},
      {"7", "L0", "OFF", "ON", {"close gsc|tracking"}},
      {"70", "L0", "OFF", "OFF", {}},
      {"5.0", "L0", "ON", "OFF", {"connect gsc|tracking"}},
      {"50", "L0", "OFF", "OFF", {"close gsc|tracking"}},
      {"6", "L0", "OFF", "OFF", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    poke("txt_ext_funct_ctrl", row.code);
    std::vector<std::string> log = dde.take_log();
    log.erase(log.begin());  // the poke itself
    EXPECT_EQ(log, row.log);
    EXPECT_EQ(st.winorbit_level, row.winorbit_level);
    EXPECT_EQ(st.wisp_control, row.wisp);
    EXPECT_EQ(st.external_control, row.external);
  }
  EXPECT_FALSE(m.opt_afc_winorbit.checked()) << "function 4 leaves the option alone";
}

TEST_F(External, TheButtonTogglesExternalControl) {
  m.cmd_external.click();
  EXPECT_EQ(st.external_control, "ON");
  EXPECT_EQ(m.cmd_external.back_colour(), ui::colour::orange);
  EXPECT_EQ(m.txt_status.caption(), "External");
  for (Control* c : {&m.cmd_timer, &m.cmd_winorbit, &m.cmd_wisp}) EXPECT_FALSE(c->enabled());
  m.cmd_external.click();
  EXPECT_EQ(st.external_control, "OFF");
  EXPECT_EQ(m.cmd_external.back_colour(), ui::colour::light_grey);
  EXPECT_EQ(m.txt_status.caption(), "");
  EXPECT_TRUE(m.cmd_winorbit.enabled());
  EXPECT_TRUE(m.cmd_wisp.enabled());
  EXPECT_FALSE(m.cmd_timer.enabled()) << "until the operating mode is next switched";
}

struct ExternalBands : External, ::testing::WithParamInterface<test::BandCase> {
  void SetUp() override {
    External::SetUp();
    test::install_everything(r.k, std::get<1>(GetParam()));
    poke("txt_ext_funct_ctrl", "7");
    take();
  }
};

TEST_P(ExternalBands, TheFrequencyItemFollowsTheBandRule) {
  const auto& [edge, all] = GetParam();
  const test::Tuned before = test::tuned(r.k);
  const Frames frames = poke_frames("txt_ext_freq", app::shortest(edge.mhz));
  test::expect_band_rule(r.k, edge, test::tunable(edge, all), before, frames);
}

TEST_P(ExternalBands, TheMemoryItemFollowsTheBandRuleAndARefusedOneLeavesFullDuplexOn) {
  const auto& [edge, all] = GetParam();
  poke("txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
  // The selection's own converter factor, 0, replaced the station's.
  test::install_everything(r.k, all);
  take();
  const test::Tuned before = test::tuned(r.k);
  const Frames frames =
      poke_frames("txt_ext_mem_sel", "Edge|" + app::shortest(edge.mhz) + "|0|0|FM|S0|OFF|0|NONE");
  const bool tunable = test::tunable(edge, all);
  test::expect_band_rule(r.k, edge, tunable, before, frames);
  EXPECT_EQ(st.full_duplex, tunable ? "OFF" : "ON");
}

INSTANTIATE_TEST_SUITE_P(Edges, ExternalBands, test::band_cases(), test::band_case_name);

}  // namespace
}  // namespace kestrel::links
