#include "features/repeater.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "features/repeater_rig.hpp"

namespace kestrel::features {
namespace {

struct OffsetCase {
  double khz;
  const char* frame;
  const char* caption;
};

// 600 kHz times 100 is 60000, padded to 00060000 and packed two digits to a byte as 00 06 00 00.
// The largest amount, 999999, becomes 99999900 and fills all eight digits.
TEST_F(Repeater, ShiftAmountIsKhzTimesHundredAsEightPackedDigits) {
  const OffsetCase cases[] = {
      {0, "00 00 00 00 F9", "0 Khz"},           {600, "00 06 00 00 F9", "600 Khz"},
      {1600, "00 16 00 00 F9", "1600 Khz"},     {7600, "00 76 00 00 F9", "7600 Khz"},
      {999999, "99 99 99 00 F9", "999999 Khz"},
  };
  for (const OffsetCase& c : cases) {
    st.rpt_offset_khz = c.khz;
    send_rpt_offset(r.k);
    EXPECT_EQ(r.take_frames(), Frames{c.frame}) << c.khz;
    EXPECT_EQ(m.frm_rpt_offset.caption(), c.caption);
  }
}

// 12.5 is not a whole number of kHz, a sign belongs in the direction frame, and 1000000 times 100
// needs nine digits. The caption keeps its first text because a refused amount must not be shown
// as in force.
TEST_F(Repeater, AnAmountThePackingCannotCarryIsNotSent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double khz : {12.5, -600.0, 1000000.0, nan}) {
    EXPECT_FALSE(encode_rpt_offset(khz)) << khz;
    st.rpt_offset_khz = khz;
    send_rpt_offset(r.k);
    EXPECT_TRUE(r.take_frames().empty()) << khz;
    EXPECT_NE(r.last_error().find("Repeater offset not sent"), std::string::npos);
  }
  EXPECT_EQ(m.frm_rpt_offset.caption(), "Tx Shift");
}

// The sign and the number part ways: "-" goes into rpt_direction and the amount is stored as a
// positive 600.
TEST_F(Repeater, TypingMinus600SendsMinusSelectsItThenTheAmount) {
  double_click(m.opt_offset_simplex, "-600");
  // Minus was not selected: its own click action sends the frame first.
  EXPECT_EQ(r.frames(), (Frames{minus, minus, "00 06 00 00 F9"}));
  EXPECT_TRUE(m.opt_offset_minus.checked());
  EXPECT_FALSE(m.opt_offset_simplex.checked());
  EXPECT_EQ(st.rpt_direction, "-");
  EXPECT_EQ(st.rpt_offset_khz, 600);
  EXPECT_EQ(m.frm_rpt_offset.caption(), "600 Khz");
  EXPECT_EQ(r.prompts.prompts, Frames{offset_prompt});
  EXPECT_EQ(r.prompts.presets, Frames{""});
}

// With minus already selected and no sign typed, only the amount frame goes out.
TEST_F(Repeater, MinusOffersTheAmountInForceAndAnUnsignedAnswerKeepsTheDirection) {
  double_click(m.opt_offset_minus, "-600");
  r.take_frames();
  double_click(m.opt_offset_minus, "1600");
  EXPECT_EQ(r.prompts.presets.back(), "600");
  EXPECT_EQ(r.frames(), Frames{"00 16 00 00 F9"});
  EXPECT_EQ(st.rpt_direction, "-");
  EXPECT_EQ(st.rpt_offset_khz, 1600);
}

TEST_F(Repeater, ClickSendsTheDirectionOnceADoubleClickCancelledNothingMore) {
  m.opt_offset_plus.click();
  EXPECT_EQ(r.take_frames(), Frames{plus});
  EXPECT_EQ(st.rpt_direction, "+");
  m.opt_offset_plus.double_click();  // no answer: cancelled
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(r.prompts.presets, Frames{""});
}

// A valid +600 is set first, so that a refused answer which changed anything would show.
TEST_F(Repeater, RefusedOffsetAnswersChangeNothing) {
  double_click(m.opt_offset_plus, "+600");
  // The last answer is a 6 followed by two letters O. "1234567" is one digit more than the amount
  // frame can carry.
  for (const char* answer : {"12.5", "-", "abc", "1234567", "--600", "+-5", "-0.5", "6OO"}) {
    r.take_frames();
    r.prompts.messages.clear();
    double_click(m.opt_offset_plus, answer);
    EXPECT_TRUE(r.frames().empty()) << answer;
    ASSERT_EQ(r.prompts.messages.size(), 1u) << answer;
    EXPECT_NE(r.prompts.messages[0].find("Invalid Repeater Offset"), std::string::npos);
    EXPECT_EQ(st.rpt_direction, "+") << answer;
    EXPECT_EQ(st.rpt_offset_khz, 600) << answer;
    EXPECT_TRUE(m.opt_offset_plus.checked()) << answer;
    EXPECT_EQ(m.frm_rpt_offset.caption(), "600 Khz") << answer;
  }
}

TEST_F(Repeater, AnUnknownDirectionIsSaidAndSimplexSent) {
  st.rpt_direction = "X";
  send_rpt_direction(r.k);
  EXPECT_EQ(r.prompts.messages,
            Frames{"Invalid Repeater Offset direction - should be +,-or S --Selecting Simplex"});
  EXPECT_EQ(r.frames(), Frames{simplex});
  EXPECT_EQ(st.rpt_direction, "S");
  EXPECT_TRUE(m.opt_offset_simplex.checked());
}

// The transmit frequency is 145.6 - 0.6 = 145.0 MHz. The minus frame appears twice because
// selecting the button runs its own click action as well.
TEST_F(Repeater, ApplySplitMinus600ShiftsDownAndShowsTheTransmitFrequency) {
  st.rx_freq_mhz = 145.6;
  st.split_khz = -600;
  apply_split(r.k);
  EXPECT_EQ(r.frames(), (Frames{minus, minus, "00 06 00 00 F9"}));
  EXPECT_TRUE(m.opt_offset_minus.checked());
  EXPECT_EQ(st.rpt_direction, "-");
  EXPECT_EQ(st.rpt_offset_khz, 600);
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 145.0);
  EXPECT_EQ(m.txt_Transmit.caption(), "145.00000");
}

TEST_F(Repeater, ApplySplitZeroSendsSimplexAndAZeroAmount) {
  m.opt_offset_minus.click();
  r.take_frames();
  st.split_khz = 0;
  apply_split(r.k);
  EXPECT_EQ(r.frames(), (Frames{simplex, simplex, zero_amount}));
  EXPECT_TRUE(m.opt_offset_simplex.checked());
  EXPECT_EQ(m.frm_rpt_offset.caption(), "0 Khz");

  r.take_frames();
  apply_split(r.k);
  EXPECT_EQ(r.frames(), (Frames{simplex, zero_amount})) << "already simplex: sent once";
}

// NaN has no sign to pick a direction from, so it must be stopped before the first frame; the
// transmit frequency stays at its starting 144.2.
TEST_F(Repeater, ApplySplitWithoutANumberIsReportedAndSendsNothing) {
  st.split_khz = std::numeric_limits<double>::quiet_NaN();
  apply_split(r.k);
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(r.last_error(), "Error - Illegal split frequency in offset tuning routine:NaN");
  EXPECT_EQ(st.tx_freq_mhz, 144.2);
}

// 1 MHz divided by 200 is 5 kHz, already a whole number of kHz.
TEST_F(Repeater, SplitOnWithA5KhzStepKeepsIt) {
  m.cmd_split.click();
  EXPECT_EQ(st.step_divisor, 200);
  EXPECT_TRUE(m.opt_5khz.checked());
}

TEST_F(Repeater, SplitOnStartsTheTransmitSideAtTheShiftInForce) {
  double_click(m.opt_offset_minus, "-600");
  r.take_frames();
  st.rx_freq_mhz = 145.6;
  m.cmd_split.click();
  EXPECT_EQ(st.split_on, "ON");
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 145.0);
  EXPECT_DOUBLE_EQ(st.uplink_at_sat, 145.0);
  EXPECT_EQ(st.tx_shift_khz, -600);
  EXPECT_EQ(st.freq_locked, 0);
  EXPECT_EQ(m.frm_uplink.caption(), "Transmit Frequency");
  EXPECT_EQ(m.frm_freq_disp.caption(), "Recieve Frequency");
  EXPECT_TRUE(m.frm_uplink.visible());
  EXPECT_TRUE(m.txt_Transmit.visible());
  EXPECT_EQ(m.txt_Transmit.caption(), "145.00000");
  EXPECT_TRUE(m.scr_s_tune.enabled());
  EXPECT_TRUE(m.scr_s_tune.visible());
  EXPECT_EQ(m.cmd_split.back_colour(), ui::colour::orange);
  for (ui::Control* b : {&m.cmd_sat_mode, &m.cmd_repeater, &m.cmd_timer, &m.cmd_wisp,
                         &m.cmd_external, &m.cmd_winorbit, &m.cmd_prio})
    EXPECT_FALSE(b->enabled()) << b->name();
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(Repeater, SplitOffAlwaysEndsSimplexWithAZeroAmount) {
  for (const char* answer : {"+600", "-1600", "0"}) {
    double_click(m.opt_offset_simplex, answer);
    m.cmd_split.click();
    // With the bar at zero, switching split off does not move it, so no frame of the bar's own
    // follows the amount. The last two frames are then simplex and zero, however many come before
    // them.
    m.scr_s_tune.set_value(0);
    r.take_frames();
    m.cmd_split.click();
    Frames frames = r.frames();
    ASSERT_GE(frames.size(), 2u) << answer;
    EXPECT_EQ(frames.back(), zero_amount) << answer;
    EXPECT_EQ(frames[frames.size() - 2], simplex) << answer;
    EXPECT_EQ(st.split_on, "OFF");
    EXPECT_EQ(st.rpt_direction, "S");
    EXPECT_EQ(st.rpt_offset_khz, 0);
    EXPECT_EQ(st.split_khz, 0);
    EXPECT_TRUE(m.opt_offset_simplex.checked());
    EXPECT_EQ(m.frm_rpt_offset.caption(), "0 Khz");
  }
}

}  // namespace
}  // namespace kestrel::features
