#include "operating/keypad.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/text.hpp"
#include "operating/operating.hpp"
#include "support/band_edges.hpp"

namespace kestrel::operating {
namespace {

struct Keypad : Operating {
  ui::KeypadWindow& pad = r.k.frm_keypad;

  // Mouse clicks on the keypad's keys, one per character ("." is the point key).
  void press(const std::string& keys) {
    for (char c : keys) (c == '.' ? pad.txt_num_point : *pad.digit_keys()[c - '0']).click();
  }
  void type(const std::string& keys) {
    for (char c : keys) pad.key_press(c);
  }
};

TEST_F(Keypad, KeysThenEnterSendTheReceiveFrequencyAndClearTheDisplay) {
  m.options_show_keypad.click();
  press("145.52");
  EXPECT_EQ(pad.lbl_freq.caption(), "145.52");
  pad.cmd_enter.click();
  EXPECT_EQ(r.frames(), (Frames{"14 55 20 00 01"}));
  EXPECT_EQ(st.rx_freq_mhz, 145.52);
  EXPECT_EQ(st.downlink_at_sat, 145.52);
  EXPECT_EQ(st.band_freq[app::band_2m], 145.52) << "2 m returns here";
  EXPECT_EQ(pad.lbl_freq.caption(), "");
  EXPECT_EQ(st.keypad_entry, "");
  EXPECT_EQ(m.txt_status.caption(), "Keypad");
  EXPECT_EQ(r.prompts.events_runs, 1);
}

TEST_F(Keypad, TheEntryIsSentWhereverTheBarStood) {
  m.scr_m_tune.set_value(10);
  r.take_frames();
  press("145.52");
  pad.cmd_enter.click();
  EXPECT_EQ(last_frames(1), (Frames{"14 55 20 00 01"}));
  EXPECT_EQ(st.rx_freq_mhz, 145.52);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
}

TEST_F(Keypad, AnEntryInAnotherBandBecomesThatBandsReturnFrequency) {
  press("435.1");
  pad.cmd_enter.click();
  // The 70 cm button already goes to the entry.
  EXPECT_EQ(r.frames(), (Frames{"43 51 00 00 01", "43 51 00 00 01"}));
  EXPECT_EQ(st.band_freq[app::band_70cm], 435.1);
  EXPECT_EQ(st.downlink_at_sat, 435.1);
}

TEST_F(Keypad, EnterOnAnEmptyEntrySendsNothingAndLeavesTheStatus) {
  m.txt_status.set_caption("AO-10");
  pad.cmd_enter.click();
  type("\r");
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(m.txt_status.caption(), "AO-10");
  EXPECT_EQ(r.prompts.events_runs, 0);
}

TEST_F(Keypad, CeRemovesTheLastCharacterAndClearEmpties) {
  pad.cmd_ce.click();
  EXPECT_EQ(st.keypad_entry, "");
  press("14");
  pad.cmd_ce.click();
  EXPECT_EQ(pad.lbl_freq.caption(), "1");
  press("45");
  pad.cmd_clear.click();
  EXPECT_EQ(st.keypad_entry, "");
  EXPECT_EQ(pad.lbl_freq.caption(), "");
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(Keypad, KeyboardTakesDigitsThePointAndACommaOnlyInACommaLocale) {
  struct Case {
    char separator;
    std::string typed, entry;
  } cases[] = {
      {'.', "145.52", "145.52"}, {'.', "145,52", "14552"},  {'.', "1a4 5-/:", "145"},
      {',', "145,52", "145,52"}, {',', "145.52", "145.52"},
  };
  for (const auto& c : cases) {
    r.clock.separator = c.separator;
    pad.cmd_clear.click();
    type(c.typed);
    EXPECT_EQ(st.keypad_entry, c.entry) << c.separator << " " << c.typed;
  }
}

TEST_F(Keypad, EnterKeySendsACommaEntryInACommaLocale) {
  r.clock.separator = ',';
  type("145,52\r");
  EXPECT_EQ(r.frames(), (Frames{"14 55 20 00 01"}));
  EXPECT_EQ(st.band_freq[app::band_2m], 145.52);
}

TEST_F(Keypad, DoubleClickOnTheDisplayAsksAndSends) {
  r.prompts.answers = {"", "146.52"};
  pad.lbl_freq.double_click();
  EXPECT_TRUE(r.frames().empty()) << "an empty answer changes nothing";
  pad.lbl_freq.double_click();
  EXPECT_EQ(r.prompts.prompts.back(), "Enter desired operating frequency");
  EXPECT_EQ(r.frames(), (Frames{"14 65 20 00 01"}));
  EXPECT_EQ(pad.lbl_freq.caption(), "");
}

TEST_F(Keypad, AnEntryThatIsNotANumberIsRefusedAndNothingIsSent) {
  for (std::string answer : {"145.5.2", "abc", "1,5", "."}) {
    r.prompts.answers = {answer};
    m.txt_status.set_caption("AO-10");
    pad.lbl_freq.double_click();
    EXPECT_TRUE(r.frames().empty()) << answer;
    EXPECT_EQ(m.txt_status.caption(), "AO-10") << answer;
    ASSERT_FALSE(r.prompts.messages.empty()) << answer;
    EXPECT_NE(r.prompts.messages.back().find(answer), std::string::npos) << answer;
  }
  EXPECT_EQ(st.rx_freq_mhz, 144.2);
  EXPECT_EQ(st.band_freq[app::band_2m], 144.2);
}

TEST_F(Keypad, OpeningNamesTheTarget) {
  m.txt_Transmit.double_click();
  EXPECT_TRUE(pad.visible());
  EXPECT_EQ(pad.caption(), "FT736 Transmit Freq");
  EXPECT_EQ(st.keypad_target, "TX");
  m.txt_recieve.double_click();
  EXPECT_EQ(pad.caption(), "FT736 Receive Freq");
  EXPECT_EQ(st.keypad_target, "RX");
  m.txt_Transmit.double_click();
  m.options_show_keypad.click();
  EXPECT_EQ(st.keypad_target, "RX");
}

TEST_F(Keypad, InFullDuplexADoubleClickSwitchesToTheTransmitFrequency) {
  in_full_duplex();
  m.scr_s_tune.set_value(5);
  r.take_frames();
  m.options_show_keypad.click();
  pad.double_click();
  EXPECT_EQ(pad.caption(), "FT736 Transmit Freq");
  press("145.95");
  pad.cmd_enter.click();
  EXPECT_EQ(last_frames(1), (Frames{"14 59 50 00 2E"}));
  EXPECT_EQ(st.tx_freq_mhz, 145.95);
  EXPECT_EQ(st.uplink_at_sat, 145.95);
  EXPECT_EQ(m.scr_s_tune.value(), 0);
  EXPECT_EQ(st.rx_freq_mhz, 435.8) << "the downlink stays";
  EXPECT_EQ(st.band_freq[app::band_2m], 144.2) << "no band return frequency in full duplex";

  pad.double_click();
  EXPECT_EQ(pad.caption(), "FT736 Receive Freq");
  press("435.81");
  pad.cmd_enter.click();
  EXPECT_EQ(last_frames(1), (Frames{"43 58 10 00 1E"}));
  EXPECT_EQ(st.band_freq[app::band_70cm], 432.1);
}

TEST_F(Keypad, OutsideFullDuplexTheTargetStaysAndLeavingFullDuplexResetsIt) {
  pad.double_click();
  EXPECT_EQ(st.keypad_target, "RX");
  in_full_duplex();
  pad.double_click();
  EXPECT_EQ(st.keypad_target, "TX");
  operating::leave_full_duplex(r.k);
  EXPECT_EQ(st.keypad_target, "RX");
  EXPECT_EQ(pad.caption(), "FT736 Receive Freq");
}

TEST_F(Keypad, HelpFollowsTheArrangement) {
  pad.mouse_move();
  EXPECT_EQ(m.lbl_help.caption(), "Enter desired frequency");
  EXPECT_EQ(pad.lbl_help.caption(), "");
  in_full_duplex();
  m.lbl_help.set_caption("");
  pad.cmd_enter.mouse_move();
  EXPECT_EQ(pad.lbl_help.caption(), "Double Click on form to toggle from TX to RX mode");
  EXPECT_EQ(m.lbl_help.caption(), "");
}

TEST_F(Keypad, LeavingTheKeypadEmptiesTheStatus) {
  m.options_show_keypad.click();
  m.txt_status.set_caption("Keypad");
  pad.lost_focus();
  EXPECT_EQ(m.txt_status.caption(), "");
  m.txt_status.set_caption("Keypad");
  pad.close();
  EXPECT_EQ(m.txt_status.caption(), "");
  EXPECT_FALSE(pad.visible());
}

TEST_F(Keypad, ARefusedEntryIsNeitherShownNorTunedFromAndStaysForCorrection) {
  for (const char* entry : {"5", "2401.5", "9999"}) {
    const test::Tuned before = test::tuned(r.k);
    type(std::string(entry) + "\r");
    EXPECT_EQ(r.frames(), Frames{}) << entry;
    EXPECT_TRUE(test::tuned(r.k) == before) << entry;
    EXPECT_EQ(st.keypad_entry, entry) << "kept for correction";
    EXPECT_EQ(pad.lbl_freq.caption(), entry);
    EXPECT_NE(m.txt_status.caption(), "Keypad");
    EXPECT_NE(m.lbl_notice.caption().find("Keypad: \"" + std::string(entry) + "\" not sent"),
              std::string::npos)
        << m.lbl_notice.caption();
    EXPECT_EQ(st.band_freq[app::band_2m], 144.2) << "no band keeps it";
    pad.cmd_clear.click();
  }
  // Tuning carries on from the radio's frequency.
  m.scr_m_tune.set_value(1);
  EXPECT_EQ(r.frames(), (Frames{"14 42 05 00 01"}));
  EXPECT_EQ(m.txt_recieve.caption(), "144.20500");
}

struct KeypadBands : Keypad, ::testing::WithParamInterface<test::BandCase> {};

TEST_P(KeypadBands, TheReceiveEntryFollowsTheBandRule) {
  const auto& [edge, all] = GetParam();
  test::install_everything(r.k, all);
  const test::Tuned before = test::tuned(r.k);
  type(app::shortest(edge.mhz) + "\r");
  test::expect_band_rule(r.k, edge, test::tunable(edge, all), before, r.take_frames());
}

TEST_P(KeypadBands, TheTransmitEntryInFullDuplexFollowsTheBandRule) {
  const auto& [edge, all] = GetParam();
  test::install_everything(r.k, all);
  in_full_duplex();
  keypad_set_target(r.k, "TX");
  const test::Tuned before = test::tuned(r.k);
  type(app::shortest(edge.mhz) + "\r");
  test::expect_band_rule(r.k, edge, test::transmittable(edge, all), before, r.take_frames(), true);
}

INSTANTIATE_TEST_SUITE_P(Edges, KeypadBands, test::band_cases(), test::band_case_name);

}  // namespace
}  // namespace kestrel::operating
