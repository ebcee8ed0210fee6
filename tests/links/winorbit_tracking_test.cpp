// Tracking driven by WinOrbit's doppler and elevation as its hot links fill the
// diagnostic window's boxes: the references, the scaled uplink, a long pass,
// split, and what a save takes at level one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "app/text.hpp"
#include "operating/selection.hpp"
#include "operating/tracking.hpp"
#include "operating/tracking_rig.hpp"

namespace kestrel::links {
namespace {

using operating::Frames;
using operating::Saving;
using operating::SplitWithDoppler;
using operating::Tracking;
using ui::Control;
using ui::MainWindow;

TEST_F(Tracking, AfcOffTakesTheReferencesFromTheRadio) {
  m.OPT_AFC_ON.click();
  m.scr_m_tune.set_value(10);
  m.lbl_help.set_caption("tuning");
  m.frm_at_bird.set_visible(true);
  operating::show_references(r.k);
  r.take_frames();
  m.OPT_AFC_OFF.click();
  EXPECT_EQ(st.afc_active, 0);
  EXPECT_DOUBLE_EQ(st.downlink_at_sat, 435.801);
  EXPECT_EQ(st.uplink_at_sat, st.tx_freq_mhz);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_TRUE(m.scr_m_tune.enabled());
  EXPECT_TRUE(m.opt_unlocked.visible());
  EXPECT_TRUE(m.opt_unlocked.enabled());
  EXPECT_EQ(m.lbl_help.caption(), "");
  EXPECT_FALSE(m.frm_at_bird.visible());
  EXPECT_EQ(m.txt_downlink_at_bird.text(), "Unknown");
  EXPECT_EQ(m.txt_uplink_at_bird.text(), "Unknown");
  EXPECT_EQ(r.frames(), (Frames{"43 58 01 00 1E", "14 58 99 66 2E"}))
      << "the radio stays where it was tuned";
}

TEST_F(Tracking, NoDopplerGivesExactlyTheReferences) {
  winorbit("1", "0");
  EXPECT_EQ(r.frames(), (Frames{"43 58 00 00 1E", "14 59 00 00 2E"}));
  EXPECT_EQ(st.rx_freq_mhz, 435.8);
  EXPECT_EQ(st.tx_freq_mhz, 145.9);
  EXPECT_EQ(m.txt_downlink_at_bird.text(), "435.80000");
  EXPECT_EQ(m.txt_uplink_at_bird.text(), "145.90000");
}

TEST_F(Tracking, TheDownlinkTakesTheDopplerAndTheUplinkItsScaledOpposite) {
  winorbit("12.5", "+1234.5");
  // 435.8012345 MHz (the 5 Hz dropped); 145.9 − 1234.5 Hz × 145.9 ÷ 435.8012345.
  EXPECT_EQ(r.frames(), (Frames{"43 58 01 23 1E", "14 58 99 58 2E"}));
  EXPECT_DOUBLE_EQ(st.doppler_mhz, 0.0012345);
  EXPECT_EQ(st.downlink_at_sat, 435.8) << "the references stay at the satellite";
  EXPECT_EQ(st.uplink_at_sat, 145.9);
}

TEST_F(Tracking, OutsideFullDuplexOnlyTheReceiverFollows) {
  operating::normal_operation(r.k);
  r.take_frames();
  winorbit("5", "500");
  EXPECT_EQ(r.frames(), (Frames{"14 42 00 50 01"}));
}

TEST_F(Tracking, ALongPassStaysOnTheExactComputation) {
  apply("FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  r.take_frames();
  // Ten minutes, one WinOrbit update a second: the elevation rises from the
  // horizon and sets again, the doppler swings from +10 kHz through 0 to -10 kHz.
  const long double down_hz = 435850000.0L, up_hz = 145950000.0L;
  long double tx_hz = up_hz;
  double worst_hz = 0;
  int updates = 0;
  for (int t = 0; t <= 600; ++t) {
    const double x = t - 300.0;
    char elevation[32], doppler[32];
    std::snprintf(elevation, sizeof elevation, "%.2f", 60 * std::sin(std::numbers::pi * t / 600));
    std::snprintf(doppler, sizeof doppler, "%.2f", -10000 * x / std::sqrt(x * x + 3600));
    winorbit(elevation, doppler);
    Frames frames = r.take_frames();
    if (std::strtod(elevation, nullptr) <= 0) {
      EXPECT_TRUE(frames.empty()) << "t = " << t;
      continue;
    }
    ASSERT_EQ(frames.size(), 2u) << "t = " << t;
    ++updates;
    const long double d_hz = std::strtold(doppler, nullptr);
    const long double rx_hz = down_hz + d_hz;
    tx_hz = up_hz - (tx_hz / rx_hz) * d_hz;
    EXPECT_EQ(op(frames[0]), "1E");
    EXPECT_EQ(op(frames[1]), "2E");
    const double rx_error = std::fabs(static_cast<double>(hertz(frames[0]) - rx_hz));
    const double tx_error = std::fabs(static_cast<double>(hertz(frames[1]) - tx_hz));
    EXPECT_LE(rx_error, 10) << "t = " << t;
    EXPECT_LE(tx_error, 10) << "t = " << t;
    worst_hz = std::max({worst_hz, rx_error, tx_error});
  }
  EXPECT_EQ(updates, 599);
  RecordProperty("worst_hz", std::to_string(worst_hz));
}

TEST_F(SplitWithDoppler, TheShiftMovesByTwiceTheDopplerInWholeKhzHalvesToEven) {
  struct Row {
    const char* doppler_hz;
    double split_khz;
  };
  const Row rows[] = {{"1500", -603},  {"1250", -602},  {"1750", -604},
                      {"-1250", -598}, {"-2500", -595}, {"0", -600}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.doppler_hz);
    winorbit("30", row.doppler_hz);
    EXPECT_EQ(st.split_khz, row.split_khz);
    Frames frames = r.take_frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(op(frames.front()), "01") << "the receive frequency first";
    EXPECT_EQ(op(frames.back()), "F9") << "then the shift amount";
    EXPECT_EQ(sim::decode_shift(test::unhex(frames.back()).data()).value_or(-1),
              std::llround(std::fabs(row.split_khz) * 1000));
  }
}

TEST_F(Saving, AtWinOrbitLevelOneTheFrequenciesAtTheSatelliteAreSaved) {
  apply("FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  st.winorbit_level = "L1";
  winorbit("23.5", "-8765.4");
  ASSERT_EQ(hertz(r.frames().end()[-2]), 435841230) << "the radio is on the shifted downlink";
  r.prompts.answers = {"FO-29"};
  operating::save_sat_selection(r.k);
  EXPECT_EQ(saved(), "FO-29|435.85|145.95|USB|LSB|0|0|REV|0\r\n");

  st.winorbit_level = "L0";
  r.take_frames();
  apply(app::lines_of(saved()).front());
  Frames frames = r.frames();
  EXPECT_EQ(frames[frames.size() - 3], "43 58 50 00 1E");
  EXPECT_EQ(frames[frames.size() - 2], "14 59 50 00 2E");
  EXPECT_EQ(st.downlink_at_sat, 435.85);
  EXPECT_EQ(st.uplink_at_sat, 145.95);
}

}  // namespace
}  // namespace kestrel::links
