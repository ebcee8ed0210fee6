#include "operating/scratchpad.hpp"

#include <gtest/gtest.h>

#include "operating/operating.hpp"

namespace kestrel::operating {
namespace {

struct Scratchpad : Operating {
  // The operator's arrows on the spin button: one step from where it stands.
  void spin(int by) { m.spin_scratchpad_index.set_value(m.spin_scratchpad_index.value() + by); }
};

TEST_F(Scratchpad, RecallOfAnEmptyPositionSendsNothing) {
  m.cmd_recall.click();
  in_full_duplex();
  m.cmd_recall.click();
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(st.rx_freq_mhz, 435.8);
  EXPECT_EQ(st.tx_freq_mhz, 145.9);
}

TEST_F(Scratchpad, SaveShowsFiveDecimalsSteppingBackShowsTheStoredText) {
  st.rx_freq_mhz = 145.52;
  m.cmd_sav.click();
  EXPECT_EQ(m.lbl_mem_disp.caption(), "145.52000");
  EXPECT_EQ(st.scratch_single[1], "145.52");
  spin(+1);
  EXPECT_EQ(m.lbl_scratchpad_index.caption(), "2");
  EXPECT_EQ(m.lbl_mem_disp.caption(), "Empty");
  spin(-1);
  EXPECT_EQ(m.lbl_scratchpad_index.caption(), "1");
  EXPECT_EQ(m.lbl_mem_disp.caption(), "145.52");
  EXPECT_TRUE(r.frames().empty()) << "saving and stepping send nothing";
}

TEST_F(Scratchpad, SpinWrapsBothWays) {
  spin(-1);
  EXPECT_EQ(st.scratch_index, 10);
  EXPECT_EQ(m.lbl_scratchpad_index.caption(), "10");
  spin(+1);
  EXPECT_EQ(st.scratch_index, 1);
  EXPECT_EQ(m.lbl_scratchpad_index.caption(), "1");
  for (int i = 0; i < 10; ++i) spin(+1);
  EXPECT_EQ(st.scratch_index, 1) << "ten steps up go round once";
}

TEST_F(Scratchpad, RecallTunesToTheSavedFrequencyWithTheBarAtZero) {
  st.rx_freq_mhz = 145.52;
  m.cmd_sav.click();
  m.scr_m_tune.set_value(10);
  r.take_frames();
  m.cmd_recall.click();
  EXPECT_EQ(last_frames(1), (Frames{"14 55 20 00 01"}));
  EXPECT_EQ(st.rx_freq_mhz, 145.52);
  EXPECT_EQ(st.downlink_at_sat, 145.52);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
}

TEST_F(Scratchpad, RecallInAnotherBandTunesOnFromTheRecalledFrequency) {
  st.scratch_single[1] = "435";
  m.cmd_recall.click();
  // The 70 cm button goes to its stored frequency first, then the recalled one.
  EXPECT_EQ(r.take_frames(), (Frames{"43 21 00 00 01", "43 50 00 00 01"}));
  EXPECT_EQ(st.downlink_at_sat, 435);
  m.scr_m_tune.set_value(1);
  EXPECT_EQ(r.frames(), (Frames{"43 50 05 00 01"}));
}

TEST_F(Scratchpad, PairsLiveApartFromSingleFrequencies) {
  st.rx_freq_mhz = 145.52;
  m.cmd_sav.click();
  in_full_duplex();
  m.cmd_sav.click();
  EXPECT_EQ(m.lbl_mem_disp.caption(), "435.80000");
  EXPECT_EQ(st.scratch_rx[1], "435.8");
  EXPECT_EQ(st.scratch_tx[1], "145.9");
  EXPECT_EQ(st.scratch_single[1], "145.52");
  spin(+1);
  spin(-1);
  EXPECT_EQ(m.lbl_mem_disp.caption(), "435.8") << "full duplex shows the pair's receive entry";

  st.rx_freq_mhz = st.downlink_at_sat = 435.9;
  st.tx_freq_mhz = st.uplink_at_sat = 145.8;
  m.scr_m_tune.set_value(4);
  m.scr_s_tune.set_value(-3);
  r.take_frames();
  m.cmd_recall.click();
  EXPECT_EQ(last_frames(2), (Frames{"43 58 00 00 1E", "14 59 00 00 2E"}));
  EXPECT_EQ(st.rx_freq_mhz, 435.8);
  EXPECT_EQ(st.tx_freq_mhz, 145.9);
  EXPECT_EQ(st.downlink_at_sat, 435.8);
  EXPECT_EQ(st.uplink_at_sat, 145.9);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_EQ(m.scr_s_tune.value(), 0);

  operating::leave_full_duplex(r.k);
  EXPECT_EQ(m.lbl_mem_disp.caption(), "145.52") << "outside full duplex the single entry";
  st.scratch_single[1] = "Empty";
  r.take_frames();
  m.cmd_recall.click();
  EXPECT_TRUE(r.frames().empty()) << "the pair is not recalled outside full duplex";
}

}  // namespace
}  // namespace kestrel::operating
