#include "operating/arrangements.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operating/mode_buttons.hpp"
#include "support/on_two_metres.hpp"

namespace kestrel::operating {
namespace {

using test::Frames;
using test::OnTwoMetres;

struct Arrangements : OnTwoMetres {
  void SetUp() override {
    OnTwoMetres::SetUp();
    for (auto& entry : st.scratch_single) entry = "Empty";
    st.scratch_single[1] = "145.50000";
  }
  // As a satellite selection leaves the window: satellite operation, full duplex on.
  void in_full_duplex() {
    m.cmd_sat_mode.click();
    operating::enter_full_duplex(r.k);
    st.rx_mode = "USB";
    operating::send_rx_mode(r.k);
    st.rx_freq_mhz = st.downlink_at_sat = 435.8;
    st.tx_freq_mhz = st.uplink_at_sat = 145.9;
    r.take_frames();
  }
};

TEST_F(Arrangements, EnteringFullDuplexSavesTheTerrestrialStateAndSends0E) {
  st.rx_freq_mhz = 145.5;
  st.afc_step_mhz = 0.0005;
  m.frm_afc.set_visible(false);
  operating::enter_full_duplex(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 0E"}));
  EXPECT_EQ(st.full_duplex, "ON");
  EXPECT_EQ(st.saved_terrestrial.rx_freq_mhz, 145.5);
  EXPECT_EQ(st.saved_terrestrial.rx_mode, "FM");
  EXPECT_EQ(st.saved_terrestrial.afc_step_mhz, 0.0005);
  EXPECT_EQ(m.frm_freq_disp.caption(), "Downlink Frequency");
  EXPECT_EQ(m.frm_uplink.caption(), "Uplink Frequency");
  EXPECT_TRUE(m.frm_uplink.visible());
  EXPECT_TRUE(m.txt_Transmit.visible());
  EXPECT_FALSE(m.frm_ctcss.visible());
  EXPECT_FALSE(m.frm_rpt_offset.visible());
  EXPECT_EQ(m.frm_afc.caption(), "FDT (L1)");
  EXPECT_TRUE(m.frm_afc.visible());
  EXPECT_TRUE(m.OPT_AFC_ON.visible());
  EXPECT_TRUE(m.OPT_AFC_ON.enabled());
  EXPECT_FALSE(m.options_save_mem.enabled());
  EXPECT_TRUE(m.options_save_sat.enabled());
}

TEST_F(Arrangements, WinOrbitLevelTwoKeepsTheAfcFrameHidden) {
  st.winorbit_level = "L2";
  m.frm_afc.set_visible(false);
  operating::enter_full_duplex(r.k);
  EXPECT_FALSE(m.frm_afc.visible());
}

TEST_F(Arrangements, SatelliteOperationSendsOnlyAqsOff) {
  m.cmd_sat_mode.click();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8C", "00 00 00 00 8B"}));
  EXPECT_EQ(m.cmd_sat_mode.back_colour(), ui::colour::green);
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::light_grey);
  EXPECT_FALSE(m.cmd_prio.enabled());
  EXPECT_FALSE(m.frm_aqs_on_off.visible());
  EXPECT_FALSE(m.cmd_aqs.enabled());
  EXPECT_FALSE(m.cmd_digital_squelch.enabled());
  EXPECT_EQ(m.lbl_mem_disp.caption(), "");
  EXPECT_FALSE(m.frm_rpt_offset.visible());
  EXPECT_FALSE(m.frm_at_bird.visible());
  EXPECT_EQ(m.txt_uplink_at_bird.text(), "Unknown");
  EXPECT_EQ(m.txt_downlink_at_bird.text(), "Unknown");
  EXPECT_TRUE(m.frm_locked_tuning.visible());
  EXPECT_TRUE(m.frm_tx_mode.visible());
  EXPECT_TRUE(m.frm_tx_mode.enabled());
  EXPECT_FALSE(m.cmd_repeater.enabled());
  EXPECT_TRUE(m.cmd_timer.enabled());
  EXPECT_FALSE(m.cmd_split.enabled());
  EXPECT_FALSE(m.frm_band.visible());
  EXPECT_TRUE(m.txt_status.visible());
  EXPECT_TRUE(r.k.Frm_sat_setup.visible()) << "the satellite selection window opens";
  EXPECT_EQ(st.full_duplex, "OFF") << "full duplex waits for a selection";
}

TEST_F(Arrangements, NormalOperationLeavesFullDuplexThenSendsModeThenFrequency) {
  in_full_duplex();
  st.split_on = "ON";
  m.LBL_TIMER.set_visible(true);
  m.cmd_normal.click();
  // Split off first: simplex and a zero shift amount.
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 89", "00 00 00 00 F9", "00 00 00 00 8E",
                                "08 00 00 00 07", "08 00 00 00 07", "14 42 00 00 01"}));
  EXPECT_EQ(st.split_on, "OFF");
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(st.rx_mode, "FM") << "the saved terrestrial mode comes back";
  EXPECT_EQ(st.rx_freq_mhz, 144.2);
  EXPECT_TRUE(m.OPT_RX_FM.checked());
  EXPECT_FALSE(m.LBL_TIMER.visible());
  EXPECT_TRUE(m.cmd_timer.enabled());
}

TEST_F(Arrangements, NormalOperationRestoresTheWindow) {
  in_full_duplex();
  st.afc_active = 1;
  st.afc_disc = 1;
  st.freq_locked = 0;
  m.OPT_AFC_AUTO.select();
  st.sat_name = "AO-10";
  st.wisp_last_sat = "AO-10";
  m.txt_status.set_caption("AO-10");
  operating::normal_operation(r.k);
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::green);
  EXPECT_EQ(m.cmd_sat_mode.back_colour(), ui::colour::light_grey);
  EXPECT_EQ(m.frm_freq_disp.caption(), "Recieve Frequency");
  EXPECT_EQ(m.frm_uplink.caption(), "Uplink Frequency");
  EXPECT_FALSE(m.frm_uplink.visible());
  EXPECT_FALSE(m.txt_Transmit.visible());
  EXPECT_FALSE(m.frm_tx_mode.visible());
  EXPECT_FALSE(m.frm_tx_mode.enabled());
  EXPECT_EQ(m.frm_afc.caption(), "AFC");
  EXPECT_FALSE(m.OPT_AFC_ON.visible());
  EXPECT_FALSE(m.OPT_AFC_ON.enabled());
  EXPECT_TRUE(m.OPT_AFC_OFF.checked());
  EXPECT_EQ(st.afc_active, 0);
  EXPECT_EQ(st.afc_disc, 0);
  EXPECT_EQ(st.freq_locked, 1);
  EXPECT_FALSE(m.frm_at_bird.visible());
  EXPECT_TRUE(m.frm_rpt_offset.visible());
  EXPECT_TRUE(m.frm_band.visible());
  EXPECT_TRUE(m.cmd_sat_mode.enabled());
  EXPECT_TRUE(m.cmd_repeater.enabled());
  EXPECT_FALSE(m.scr_s_tune.enabled());
  EXPECT_TRUE(m.scr_m_tune.enabled());
  EXPECT_FALSE(m.frm_locked_tuning.visible());
  EXPECT_EQ(m.txt_status.caption(), "");
  EXPECT_EQ(st.sat_name, "");
  EXPECT_EQ(st.wisp_last_sat, "");
  EXPECT_EQ(m.lbl_mem_disp.caption(), "145.50000");
  EXPECT_TRUE(m.cmd_prio.enabled());
  EXPECT_TRUE(m.cmd_split.enabled());
  EXPECT_TRUE(m.options_save_mem.enabled());
  EXPECT_FALSE(m.options_save_sat.enabled());
  EXPECT_TRUE(m.frm_aqs_on_off.visible());
  EXPECT_TRUE(m.frm_aqs_on_off.enabled());
  EXPECT_TRUE(m.cmd_aqs.enabled());
  EXPECT_TRUE(m.cmd_digital_squelch.enabled());
}

TEST_F(Arrangements, AqsControlsStayLockedWithToneSquelchOrANonFmMode) {
  st.ctcss_mode = "ENCODE";
  m.frm_aqs_on_off.set_enabled(false);
  m.cmd_aqs.set_enabled(false);
  operating::normal_operation(r.k);
  EXPECT_TRUE(m.frm_aqs_on_off.visible());
  EXPECT_FALSE(m.frm_aqs_on_off.enabled());
  EXPECT_FALSE(m.cmd_aqs.enabled());
}

TEST_F(Arrangements, ARunningEventTimerKeepsTheTimerButtonLocked) {
  m.LBL_TIMER.set_visible(true);
  operating::restore_terrestrial(r.k);
  EXPECT_FALSE(m.cmd_timer.enabled());
  m.LBL_TIMER.set_visible(false);
  operating::restore_terrestrial(r.k);
  EXPECT_TRUE(m.cmd_timer.enabled());
}

TEST_F(Arrangements, OnlySavedValuesAreRestored) {
  st.saved_terrestrial = {};
  st.saved_terrestrial.rx_mode = "";
  st.saved_terrestrial.m_tune_position = 7;
  st.rx_freq_mhz = 145.0;
  st.rx_mode = "FM";
  operating::restore_terrestrial(r.k);
  EXPECT_EQ(st.rx_freq_mhz, 145.0);
  EXPECT_EQ(st.rx_mode, "FM");
  EXPECT_EQ(st.saved_terrestrial.m_tune_position, 0);
  EXPECT_EQ(r.frames().back(), "14 50 00 00 01");
}

TEST_F(Arrangements, LeavingFullDuplexSends8EAndTheTerrestrialCaptions) {
  st.full_duplex = "ON";
  st.scratch_index = 3;
  st.scratch_single[3] = "432.20000";
  m.frm_freq_disp.set_caption("Downlink Frequency");
  operating::leave_full_duplex(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8E"}));
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(m.frm_freq_disp.caption(), "Recieve Frequency");
  EXPECT_EQ(m.lbl_mem_disp.caption(), "432.20000");
  EXPECT_FALSE(m.txt_Transmit.visible());
  EXPECT_FALSE(m.frm_uplink.visible());
}

TEST_F(Arrangements, AScratchIndexOutOfRangeShowsNothing) {
  st.scratch_index = 42;
  operating::leave_full_duplex(r.k);
  EXPECT_EQ(m.lbl_mem_disp.caption(), "");
}

}  // namespace
}  // namespace kestrel::operating
