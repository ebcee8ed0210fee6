// Split with the tuning bars: the step split takes, the transmit side tuned as
// a shift, and the window given back.
#include <gtest/gtest.h>

#include "features/repeater.hpp"
#include "features/repeater_rig.hpp"

namespace kestrel::operating {
namespace {

using features::Frames;
using features::plus;
using features::Repeater;
using features::simplex;
using features::zero_amount;

TEST_F(Repeater, SplitOnWithAFineStepTunesInWholeKhz) {
  m.opt_200_hz.click();
  r.take_frames();
  m.cmd_split.click();
  EXPECT_EQ(st.step_divisor, 1000);
  EXPECT_TRUE(m.opt_1khz.checked());
  EXPECT_TRUE(r.frames().empty()) << "switching split on sends nothing";
  for (ui::Control* fine : {&m.opt_10_hz, &m.Opt_100_hz, &m.opt_200_hz, &m.opt_500_hz})
    EXPECT_FALSE(fine->enabled()) << fine->name();
}

TEST_F(Repeater, TuningInSplitSendsTheTransmitSideAsAShift) {
  st.rx_freq_mhz = st.downlink_at_sat = 145.5;
  m.cmd_split.click();
  m.scr_s_tune.set_value(10);  // 10 steps of 5 kHz up
  EXPECT_EQ(r.take_frames(), (Frames{plus, plus, "00 00 50 00 F9"}));
  EXPECT_EQ(m.txt_Transmit.caption(), "145.55000");

  m.scr_m_tune.set_value(2);  // the receive side follows; the transmit side stays
  EXPECT_EQ(r.take_frames(), (Frames{"14 55 10 00 01", plus, "00 00 40 00 F9"}));
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 145.55);
  EXPECT_EQ(st.split_khz, 40);
}

TEST_F(Repeater, SplitShiftIsTakenToTheNearestKhz) {
  m.opt_1khz.click();
  m.cmd_split.click();
  r.take_frames();
  m.scr_s_tune.set_value(3);  // 144.2 + 3/1000 lies a hair under 144.203
  EXPECT_EQ(r.frames(), (Frames{plus, plus, "00 00 03 00 F9"}));
  EXPECT_EQ(st.split_khz, 3);
}

TEST_F(Repeater, SplitOffGivesTheWindowBack) {
  m.opt_200_hz.click();
  m.cmd_split.click();
  m.cmd_split.click();
  EXPECT_EQ(m.cmd_split.back_colour(), ui::colour::light_grey);
  EXPECT_FALSE(m.frm_uplink.visible());
  EXPECT_FALSE(m.txt_Transmit.visible());
  EXPECT_FALSE(m.scr_s_tune.enabled());
  EXPECT_FALSE(m.scr_s_tune.visible());
  EXPECT_EQ(st.freq_locked, 1);
  for (ui::Control* b :
       {&m.opt_10_hz, &m.Opt_100_hz, &m.opt_200_hz, &m.opt_500_hz, &m.cmd_sat_mode, &m.cmd_repeater,
        &m.cmd_timer, &m.cmd_wisp, &m.cmd_external, &m.cmd_winorbit, &m.cmd_prio})
    EXPECT_TRUE(b->enabled()) << b->name();
  EXPECT_TRUE(m.opt_1khz.checked()) << "the step split chose stays";
}

TEST_F(Repeater, SplitOffWithTheTransmitBarAwayFromZeroEndsWithTheBarAtZero) {
  m.cmd_split.click();
  m.scr_s_tune.set_value(4);
  r.take_frames();
  m.cmd_split.click();
  EXPECT_EQ(m.scr_s_tune.value(), 0);
  // The bar's own action runs once more outside split and sends the reference.
  EXPECT_EQ(r.frames(), (Frames{simplex, simplex, zero_amount, "14 42 00 00 2E"}));
}

}  // namespace
}  // namespace kestrel::operating
