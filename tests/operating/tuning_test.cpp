#include "operating/tuning.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/on_two_metres.hpp"

namespace kestrel::operating {
namespace {

using test::Frames;
using test::OnTwoMetres;

struct Tuning : OnTwoMetres {
  // Full duplex on 435.8 down / 145.9 up at the given step.
  void satellite(double divisor) {
    st.full_duplex = "ON";
    st.freq_locked = 1;
    st.rx_freq_mhz = st.downlink_at_sat = 435.8;
    st.tx_freq_mhz = st.uplink_at_sat = 145.9;
    st.step_divisor = divisor;
  }
};

TEST_F(Tuning, MainBarTunesFromTheReference) {
  m.scr_m_tune.set_value(37);
  EXPECT_EQ(r.frames(), (Frames{"14 43 85 00 01"}));
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 144.385);
  EXPECT_EQ(m.txt_recieve.text(), "144.38500");
  m.scr_m_tune.set_value(-1);
  EXPECT_EQ(r.frames().back(), "14 41 95 00 01");
  EXPECT_EQ(st.downlink_at_sat, 144.2) << "tuning never moves the reference";
}

TEST_F(Tuning, StepButtonsSetTheDivisor) {
  const std::pair<ui::Control ui::MainWindow::*, double> rows[] = {
      {&ui::MainWindow::opt_10_hz, 100000}, {&ui::MainWindow::Opt_100_hz, 10000},
      {&ui::MainWindow::opt_200_hz, 5000},  {&ui::MainWindow::opt_500_hz, 2000},
      {&ui::MainWindow::opt_1khz, 1000},    {&ui::MainWindow::opt_10khz, 100},
      {&ui::MainWindow::opt_100khz, 10},    {&ui::MainWindow::opt_5khz, 200}};
  for (const auto& [button, divisor] : rows) {
    (m.*button).click();
    EXPECT_EQ(st.step_divisor, divisor) << (m.*button).name();
    EXPECT_TRUE((m.*button).checked());
  }
}

TEST_F(Tuning, ANewStepMakesTheCurrentFrequencyTheReference) {
  m.scr_m_tune.set_value(20);  // 144.300 at 5 kHz
  r.take_frames();
  m.opt_200_hz.click();
  EXPECT_EQ(st.step_divisor, 5000);
  EXPECT_DOUBLE_EQ(st.downlink_at_sat, 144.3);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_EQ(r.take_frames(), (Frames{"14 43 00 00 01"})) << "the bar's reset resends the frequency";
  m.scr_m_tune.set_value(1);
  EXPECT_EQ(r.frames(), (Frames{"14 43 00 20 01"}));
}

TEST_F(Tuning, ResetAtZeroSendsNothing) {
  operating::reset_tuning_references(r.k);
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(Tuning, WinOrbitDopplerKeepsItsReferencesOnAReset) {
  st.downlink_at_sat = 435.8;
  st.uplink_at_sat = 145.9;
  st.rx_freq_mhz = 435.801;
  st.tx_freq_mhz = 145.899;
  m.opt_afc_winorbit.select();
  operating::reset_tuning_references(r.k);
  EXPECT_EQ(st.downlink_at_sat, 435.8);
  EXPECT_EQ(st.uplink_at_sat, 145.9);
}

TEST_F(Tuning, FullDuplexNormalMovesTheUplinkWithTheDownlink) {
  satellite(10000);
  m.scr_m_tune.set_value(1);
  EXPECT_EQ(r.frames(), (Frames{"43 58 00 10 1E", "14 59 00 10 2E"}));
}

TEST_F(Tuning, FullDuplexReverseMovesTheUplinkTheOtherWay) {
  satellite(10000);
  m.opt_tuning_locked_rev.select();
  m.scr_m_tune.set_value(1);
  EXPECT_EQ(r.frames(), (Frames{"43 58 00 10 1E", "14 58 99 90 2E"}));
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 435.8001);
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 145.8999);
}

TEST_F(Tuning, FullDuplexUnlockedMovesOnlyTheDownlink) {
  satellite(10000);
  st.freq_locked = 0;
  m.scr_m_tune.set_value(5);
  EXPECT_EQ(r.frames(), (Frames{"43 58 00 50 1E"}));
  EXPECT_EQ(st.tx_freq_mhz, 145.9);
}

TEST_F(Tuning, TransmitBarTunesTheUplinkOnItsOwn) {
  satellite(1000);
  st.freq_locked = 0;
  m.scr_s_tune.set_value(-3);
  EXPECT_EQ(r.frames(), (Frames{"14 58 97 00 2E"}));
  EXPECT_EQ(m.txt_Transmit.text(), "145.89700");
  EXPECT_EQ(st.rx_freq_mhz, 435.8);
}

TEST_F(Tuning, TransmitDisplayIsRefreshedOnFocusAndWhenTheWindowShows) {
  st.tx_freq_mhz = 145.95;
  m.txt_Transmit.set_caption("");
  m.scr_s_tune.got_focus();
  EXPECT_EQ(m.txt_Transmit.text(), "145.95000");
  m.txt_Transmit.set_caption("");
  m.hide();
  m.show();
  EXPECT_EQ(m.txt_Transmit.text(), "145.95000");
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(Tuning, ManualAfcMovesTheUplinkScaledAndOpposite) {
  satellite(1000);
  st.afc_active = 1;
  m.OPT_AFC_ON.select();
  m.scr_m_tune.set_value(1);
  // 1 kHz × 145.9 ÷ 435.8 = 334.79 Hz down: 145.89966521 MHz.
  EXPECT_EQ(r.frames(), (Frames{"43 58 01 00 1E", "14 58 99 66 2E"}));
  m.opt_tuning_locked_rev.select();
  m.scr_m_tune.set_value(2);
  EXPECT_EQ(r.frames().back(), "14 58 99 33 2E") << "whatever the lock sense";
}

TEST_F(Tuning, WinOrbitAfcPutsTheMoveIntoTheReferences) {
  satellite(1000);
  st.afc_active = 1;
  st.doppler_mhz = 0.001;
  m.opt_afc_winorbit.select();
  m.scr_m_tune.set_value(2);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_DOUBLE_EQ(st.downlink_at_sat, 435.802);
  EXPECT_DOUBLE_EQ(st.uplink_at_sat, 145.902);
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 435.803);
  EXPECT_EQ(m.txt_downlink_at_bird.text(), "435.80200");
  EXPECT_EQ(m.txt_uplink_at_bird.text(), "145.90200");
  auto frames = r.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "43 58 03 00 1E");
  // 145.902 − (145.902 ÷ 435.802) × 1 kHz = 145.90166521 MHz.
  EXPECT_NE(std::find(frames.begin(), frames.end(), "14 59 01 66 2E"), frames.end());
}

TEST_F(Tuning, BandButtonWithTheBarAwayFromZero) {
  m.scr_m_tune.set_value(10);
  r.take_frames();
  m.opt_70cm.click();
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 432.1);
  EXPECT_DOUBLE_EQ(st.downlink_at_sat, 432.1);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_EQ(st.rx_conv_on, "OFF");
  EXPECT_TRUE(m.opt_70cm.checked());
  auto frames = r.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "43 21 00 00 01");
  for (const auto& f : frames) EXPECT_EQ(f, "43 21 00 00 01") << "no frame back on 2 m";
}

TEST_F(Tuning, BandButtonsRecallTheirStoredFrequencies) {
  m.txt_status.set_caption("OSCAR 10");
  const std::pair<ui::Control ui::MainWindow::*, const char*> rows[] = {
      {&ui::MainWindow::opt_6m, "05 01 25 00 01"},
      {&ui::MainWindow::opt_220, "22 21 00 00 01"},
      {&ui::MainWindow::opt_23cm, "C9 61 00 00 01"},
      {&ui::MainWindow::opt_70cm, "43 21 00 00 01"},
      {&ui::MainWindow::opt_2m, "14 42 00 00 01"}};
  for (const auto& [button, frame] : rows) {
    (m.*button).click();
    EXPECT_EQ(r.take_frames(), (Frames{frame})) << (m.*button).name();
    EXPECT_EQ(m.txt_status.text(), "");
  }
}

TEST_F(Tuning, ThirteenCentimetresGoesThroughTheConverter) {
  st.rx_conv_factor_mhz = 2254;
  m.opt_12cm.click();
  EXPECT_EQ(st.rx_conv_on, "ON");
  EXPECT_EQ(st.rx_freq_mhz, 2400.0);
  EXPECT_EQ(m.txt_recieve.text(), "2400.00000");
  EXPECT_EQ(r.take_frames(), (Frames{"14 60 00 00 01"}));
  m.scr_m_tune.set_value(100);  // +500 kHz
  EXPECT_EQ(r.take_frames(), (Frames{"14 65 00 00 01"}));
  m.opt_2m.click();
  EXPECT_EQ(st.rx_conv_on, "OFF");
  EXPECT_EQ(r.frames().back(), "14 42 00 00 01");
}

// The new band's button runs its action from inside the tune: the bar it brings
// back to 0 sends the band's frequency, the action sends it once more, and the
// frequency tuned to goes out last. The reference stays at the band's frequency.
TEST_F(Tuning, TuningIntoAnotherBandSendsTheBandsFrameBeforeTheTunedOne) {
  m.opt_220.select();
  st.rx_freq_mhz = st.downlink_at_sat = 419.9;
  m.opt_100khz.click();
  r.take_frames();
  m.scr_m_tune.set_value(2);  // 420.1 MHz: 70 cm
  EXPECT_EQ(r.frames(), (Frames{"43 21 00 00 01", "43 21 00 00 01", "42 01 00 00 01"}));
  EXPECT_TRUE(m.opt_70cm.checked());
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_DOUBLE_EQ(st.downlink_at_sat, 432.1);
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 420.1);
  EXPECT_EQ(m.txt_recieve.text(), "420.10000");
}

TEST_F(Tuning, TuningAcrossABandEdgeSwitchesTheBandButton) {
  m.opt_220.select();
  st.rx_freq_mhz = st.downlink_at_sat = 419.9;
  r.take_frames();
  m.opt_100khz.click();
  r.take_frames();
  m.scr_m_tune.set_value(2);  // 420.1 MHz: 70 cm
  EXPECT_TRUE(m.opt_70cm.checked());
  EXPECT_EQ(r.frames().back(), "42 01 00 00 01");
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 420.1);
}

}  // namespace
}  // namespace kestrel::operating
