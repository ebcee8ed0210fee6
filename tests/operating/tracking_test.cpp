#include "operating/tracking.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "features/mox.hpp"
#include "features/repeater.hpp"
#include "operating/arrangements.hpp"
#include "operating/tracking_rig.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::operating {
namespace {

using ui::Control;
using ui::MainWindow;

TEST_F(Tracking, TheLockSenses) {
  struct Row {
    Control MainWindow::*option;
    int freq_locked;
    double step_up;
    bool own_uplink_bar, afc;
  };
  const Row rows[] = {{&MainWindow::opt_tuning_locked_rev, 1, -0.0001, false, true},
                      {&MainWindow::opt_unlocked, 0, -0.0001, true, false},
                      {&MainWindow::opt_locked, 1, 0.0001, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE((m.*row.option).name());
    m.scr_m_tune.set_value(2);
    r.take_frames();
    (m.*row.option).click();
    EXPECT_TRUE((m.*row.option).checked());
    EXPECT_EQ(st.freq_locked, row.freq_locked);
    EXPECT_EQ(st.afc_step_up_mhz, row.step_up);
    EXPECT_EQ(m.scr_s_tune.visible(), row.own_uplink_bar);
    EXPECT_EQ(m.scr_s_tune.enabled(), row.own_uplink_bar);
    EXPECT_EQ(m.frm_afc.visible(), row.afc);
    EXPECT_EQ(m.frm_afc.enabled(), row.afc);
    EXPECT_EQ(st.downlink_at_sat, st.rx_freq_mhz) << "the tuned frequencies become the references";
    EXPECT_EQ(st.uplink_at_sat, st.tx_freq_mhz);
    EXPECT_EQ(m.scr_m_tune.value(), 0);
    Frames frames = r.take_frames();
    ASSERT_FALSE(frames.empty()) << "the bar's return resends the reference";
    EXPECT_EQ(hertz(frames.front()), std::llround(st.rx_freq_mhz * 1e6));
  }
}

TEST_F(Tracking, WinOrbitInControlKeepsTheAfcFrameAsItIs) {
  st.winorbit_level = "L2";
  m.frm_afc.set_visible(false);
  m.opt_tuning_locked_rev.click();
  EXPECT_FALSE(m.frm_afc.visible());
  m.frm_afc.set_visible(true);
  m.opt_unlocked.click();
  EXPECT_TRUE(m.frm_afc.visible());
}

TEST_F(Tracking, OneStepUpByLockSense) {
  struct Row {
    Control MainWindow::*option;
    Frames frames;
  };
  const Row rows[] = {
      {&MainWindow::opt_locked, {"43 58 00 10 1E", "14 59 00 10 2E"}},
      {&MainWindow::opt_tuning_locked_rev, {"43 58 00 10 1E", "14 58 99 90 2E"}},
      {&MainWindow::opt_unlocked, {"43 58 00 10 1E"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE((m.*row.option).name());
    SetUp();
    (m.*row.option).click();
    m.Opt_100_hz.click();
    r.take_frames();
    m.scr_m_tune.set_value(1);
    EXPECT_EQ(r.frames(), row.frames);
  }
  r.take_frames();
  m.scr_s_tune.set_value(-3);
  EXPECT_EQ(r.frames(), (Frames{"14 58 99 70 2E"})) << "Split: the uplink on its own bar";
}

TEST_F(Tracking, ManualAfcIsADopplerControlOnTheMainBar) {
  m.OPT_AFC_ON.click();
  EXPECT_EQ(st.afc_active, 1);
  EXPECT_EQ(st.afc_disc, 0);
  EXPECT_FALSE(m.opt_unlocked.visible());
  EXPECT_FALSE(m.opt_unlocked.enabled());
  EXPECT_FALSE(m.scr_s_tune.enabled());
  EXPECT_TRUE(m.scr_m_tune.enabled());
  r.take_frames();
  m.scr_m_tune.set_value(10);  // +1 kHz on the downlink
  Frames frames = r.take_frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], "43 58 01 00 1E");
  EXPECT_EQ(op(frames[1]), "2E");
  // The uplink goes down by 1 kHz × 145.9 ÷ 435.8 (334.79 Hz).
  EXPECT_NEAR(static_cast<double>(hertz(frames[1])), 145.9e6 - 1000.0 * 145.9 / 435.8, 10);

  // Whatever the lock sense: Rev moves the uplink down just the same.
  m.opt_tuning_locked_rev.click();
  const double down_hz = st.downlink_at_sat * 1e6, up_hz = st.uplink_at_sat * 1e6;
  r.take_frames();
  m.scr_m_tune.set_value(10);
  frames = r.take_frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NEAR(static_cast<double>(hertz(frames[0])), down_hz + 1000, 10);
  EXPECT_NEAR(static_cast<double>(hertz(frames[1])), up_hz - 1000 * up_hz / down_hz, 10);
}

TEST_F(Tracking, ManualAfcChoosesItsTuningStep) {
  struct Row {
    const char* rx_mode;
    const char* split;
    Control MainWindow::*step;
    double divisor;
  };
  const Row rows[] = {{"USB", "OFF", &MainWindow::Opt_100_hz, 10000},
                      {"FM", "OFF", &MainWindow::opt_500_hz, 2000},
                      {"FMN", "OFF", &MainWindow::Opt_100_hz, 10000},
                      {"USB", "ON", &MainWindow::opt_1khz, 1000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.rx_mode) + " split " + row.split);
    m.opt_10khz.click();
    m.OPT_AFC_OFF.click();
    st.rx_mode = row.rx_mode;
    st.split_on = row.split;
    m.OPT_AFC_ON.click();
    EXPECT_TRUE((m.*row.step).checked());
    EXPECT_EQ(st.step_divisor, row.divisor);
  }
}

// --- The discriminator ------------------------------------------------------------

struct Discriminator : Tracking {
  void SetUp() override {
    apply("SO-50|436.795|145.85|FM|FM|0|0|NORM|NONE");
    reply(1, 0xE7);  // squelch open
    m.OPT_AFC_AUTO.click();
    r.take_frames();
  }
};

TEST_F(Discriminator, SelectingIt) {
  EXPECT_EQ(st.afc_active, 1);
  EXPECT_EQ(st.afc_disc, 1);
  EXPECT_FALSE(m.scr_m_tune.enabled()) << "the discriminator does the tuning";
  EXPECT_TRUE(m.opt_500_hz.checked());
  EXPECT_FALSE(m.opt_unlocked.visible());
  m.OPT_AFC_OFF.click();
  st.split_on = "ON";
  m.OPT_AFC_AUTO.click();
  EXPECT_TRUE(m.opt_1khz.checked()) << "split works in whole kHz";
}

TEST_F(Discriminator, ItIsOfferedOnlyInFm) {
  EXPECT_TRUE(m.OPT_AFC_AUTO.visible());
  apply("RS-44|435.64|145.965|USB|LSB|0|0|REV|NONE");
  EXPECT_FALSE(m.OPT_AFC_AUTO.visible());
  EXPECT_FALSE(m.OPT_AFC_AUTO.enabled());
}

TEST_F(Discriminator, StepsOutsideTheThresholdsOnly) {
  for (std::uint8_t meter : {40, 50, 60}) reply(meter, 0xF7);
  EXPECT_TRUE(r.take_frames().empty()) << "between the thresholds, and on them";

  reply(39, 0xF7);
  // Up 100 Hz; the uplink down by its share, 100 Hz × 145.85 ÷ 436.7951.
  EXPECT_EQ(r.take_frames(), (Frames{"43 67 95 10 1E", "14 58 49 96 2E"}));
  EXPECT_DOUBLE_EQ(st.rx_freq_mhz, 436.7951);
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 145.85 - 145.85 / 436.7951 * 0.0001);
  EXPECT_EQ(st.downlink_at_sat, st.rx_freq_mhz);
  EXPECT_EQ(st.uplink_at_sat, st.tx_freq_mhz);

  reply(61, 0xF7);
  Frames frames = r.take_frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], "43 67 95 00 1E");
  EXPECT_NEAR(st.tx_freq_mhz, 145.85, 1e-9) << "one step down undoes one step up";
}

TEST_F(Discriminator, RevMovesTheUplinkWithTheDownlink) {
  m.opt_tuning_locked_rev.click();
  r.take_frames();
  reply(10, 0xF7);
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 145.85 + 145.85 / 436.7951 * 0.0001);
}

TEST_F(Discriminator, NothingWhileKeyedWithoutASignalOrWithAfcOff) {
  features::ptt_on(r.k);
  r.take_frames();
  reply(10, 0xF7);
  EXPECT_TRUE(r.take_frames().empty()) << "keyed: the meter reads the transmitter";
  features::ptt_off(r.k);
  reply(0, 0xE7);
  r.take_frames();
  reply(10, 0xF7);
  EXPECT_TRUE(r.take_frames().empty()) << "squelch closed: nothing to centre on";
  reply(1, 0xE7);
  m.OPT_AFC_OFF.click();
  r.take_frames();
  reply(10, 0xF7);
  EXPECT_TRUE(r.take_frames().empty());
}

// --- WinOrbit's doppler -------------------------------------------------------------

TEST_F(Tracking, AtOrBelowTheHorizonNothingIsSent) {
  for (const char* elevation : {"0", "-3.5", "below"}) {
    SCOPED_TRACE(elevation);
    winorbit(elevation, std::string("1") + elevation);
    EXPECT_TRUE(r.frames().empty());
    EXPECT_EQ(m.txt_downlink_at_bird.text(), "Unknown");
    EXPECT_EQ(st.doppler_mhz, 0);
  }
}

// --- Split with doppler --------------------------------------------------------------

TEST_F(SplitWithDoppler, ManualAfcInSplitTunesTheShiftByTwiceTheMove) {
  m.OPT_AFC_ON.click();
  EXPECT_TRUE(m.opt_1khz.checked());
  r.take_frames();
  m.scr_m_tune.set_value(2);  // the downlink 2 kHz up
  EXPECT_EQ(st.split_khz, -604);
  Frames frames = r.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "14 42 02 00 01");
  EXPECT_EQ(frames.back(), "00 06 04 00 F9");
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 144.202 - 0.604);
}

TEST(WholeKhz, HalvesGoToTheEvenNumber) {
  const std::pair<double, double> rows[] = {{2.5, 2},
                                            {3.5, 4},
                                            {-2.5, -2},
                                            {-3.5, -4},
                                            {2.4999, 2},
                                            {2.5001, 3},
                                            {-603, -603},
                                            {2 * 1000 * 0.00125, 2},
                                            {-2 * 0.0015 * 1000, -3}};
  for (const auto& [khz, whole] : rows) EXPECT_EQ(operating::whole_khz(khz), whole) << khz;
}

// --- Remote control -------------------------------------------------------------------

TEST_F(Tracking, ARemoteSourceLocksTheTuningControlsButKeepsItsOwnButton) {
  st.winorbit_level = "L2";
  operating::lock_controls_for_remote(r.k);
  EXPECT_FALSE(m.cmd_timer.enabled());
  EXPECT_FALSE(m.cmd_wisp.enabled());
  EXPECT_TRUE(m.cmd_winorbit.enabled()) << "so that WinOrbit can be switched off";
  EXPECT_FALSE(m.cmd_external.enabled());
  for (Control* c : {&m.frm_afc, &m.frm_locked_tuning, &m.scr_m_tune, &m.scr_s_tune,
                     &m.frm_freq_step, &m.frm_freq_save})
    EXPECT_FALSE(c->visible()) << c->name();

  m.scr_m_tune.set_value(4);
  st.winorbit_level = "L0";
  st.wisp_control = "ON";
  r.take_frames();
  operating::release_controls(r.k);
  for (Control* c :
       {&m.frm_afc, &m.frm_locked_tuning, &m.scr_m_tune, &m.frm_freq_step, &m.frm_freq_save})
    EXPECT_TRUE(c->visible()) << c->name();
  EXPECT_FALSE(m.scr_s_tune.visible()) << "Norm has no uplink bar";
  for (Control* c : {&m.cmd_timer, &m.cmd_wisp, &m.cmd_winorbit, &m.cmd_external})
    EXPECT_TRUE(c->enabled()) << c->name();
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_DOUBLE_EQ(st.downlink_at_sat, 435.82) << "the tuned frequency is the new reference";

  m.opt_unlocked.select();
  operating::lock_controls_for_remote(r.k);
  EXPECT_TRUE(m.cmd_wisp.enabled()) << "WiSP in control keeps its button";
  EXPECT_FALSE(m.cmd_winorbit.enabled());
  EXPECT_FALSE(m.scr_s_tune.visible());
  operating::release_controls(r.k);
  EXPECT_TRUE(m.scr_s_tune.visible()) << "Split has";
}

}  // namespace
}  // namespace kestrel::operating
