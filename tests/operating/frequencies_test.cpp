// The band buttons and the frequency displays: what send_rx_freq and
// send_tx_freq show, which band they select and what goes to the radio.
#include "operating/frequencies.hpp"

#include <gtest/gtest.h>

#include "radio/ft736.hpp"
#include "radio/terrestrial.hpp"
#include "ui/main_window.hpp"

namespace kestrel::operating {
namespace {

namespace ft736 = radio::ft736;
using radio::Frames;
using radio::Terrestrial;

TEST_F(Terrestrial, ReceiveFrequencyIsShownAndSentWithOperation01) {
  st.rx_freq_mhz = 146.52;
  send_rx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"14 65 20 00 01"}));
  EXPECT_EQ(m.txt_recieve.text(), "146.52000");
}

TEST_F(Terrestrial, FullDuplexUsesOperation1EAndLeavesTheBandButtonsAlone) {
  st.full_duplex = "ON";
  st.rx_freq_mhz = 1269.99999;
  send_rx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"C6 99 99 99 1E"}));
  EXPECT_TRUE(m.opt_2m.checked());
  EXPECT_EQ(st.downlink_at_sat, 144.2);
}

TEST_F(Terrestrial, ChangingBandSendsTheStoredBandFrequencyFirst) {
  st.rx_freq_mhz = 435.0;
  send_rx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"43 21 00 00 01", "43 50 00 00 01"}));
  EXPECT_TRUE(m.opt_70cm.checked());
  EXPECT_FALSE(m.opt_2m.checked());
  EXPECT_EQ(st.rx_freq_mhz, 435.0);
  EXPECT_EQ(st.downlink_at_sat, 432.1) << "the reference stays at the band's stored frequency";
  EXPECT_EQ(m.txt_recieve.text(), "435.00000");
}

TEST_F(Terrestrial, WithinTheBandOneFrame) {
  st.rx_freq_mhz = 145.5;
  send_rx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"14 55 00 00 01"}));
  EXPECT_EQ(st.downlink_at_sat, 144.2);
}

TEST_F(Terrestrial, Band1200UsesTheCNibble) {
  st.rx_freq_mhz = 1269.99999;
  send_rx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"C9 61 00 00 01", "C6 99 99 99 01"}));
  EXPECT_TRUE(m.opt_23cm.checked());
}

TEST_F(Terrestrial, BandFrequenciesStoredInTheWrongBandDoNotRecurse) {
  // 70 cm's entry lies in 2 m and 2 m's in 70 cm: each band action would pull the
  // other band in again.
  st.band_freq[app::band_70cm] = 145.0;
  st.band_freq[app::band_2m] = 435.0;
  st.rx_freq_mhz = 433.0;
  send_rx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"14 50 00 00 01", "43 30 00 00 01"}));
  EXPECT_EQ(st.rx_freq_mhz, 433.0);
}

TEST_F(Terrestrial, ConverterIsSubtractedOnTheReceiveSideOnly) {
  st.rx_conv_factor_mhz = 2254;
  m.opt_12cm.select();
  EXPECT_EQ(st.rx_conv_on, "ON");
  EXPECT_EQ(r.take_frames(), (Frames{"14 60 00 00 01"}));
  st.rx_freq_mhz = 2400.5;
  send_rx_freq(r.k);
  st.rx_freq_mhz = 2401.23;
  send_rx_freq(r.k);
  EXPECT_EQ(r.take_frames(), (Frames{"14 65 00 00 01", "14 72 30 00 01"}));
  EXPECT_EQ(m.txt_recieve.text(), "2401.23000");

  st.tx_freq_mhz = 435.0;
  send_tx_freq(r.k);
  EXPECT_EQ(r.take_frames(), (Frames{"43 50 00 00 2E"})) << "never corrected by the factor";
}

TEST_F(Terrestrial, AFrequencyTheRadioCannotTakeIsNotSentAndNamed) {
  st.rx_freq_mhz = 28.5;
  send_rx_freq(r.k);
  EXPECT_TRUE(r.frames().empty()) << "28.5 MHz would reach the radio as 285 MHz";
  EXPECT_EQ(r.k.frm_errors.txt_lines.items().size(), 1u);
  EXPECT_EQ(r.last_error(),
            "2026-12-22 10:30:00 Receive frequency not sent: the radio cannot be set to "
            "28.50000 MHz");
  EXPECT_EQ(m.txt_recieve.text(), "28.50000") << "the display keeps what was asked for";
  EXPECT_EQ(st.rx_freq_mhz, 28.5);

  st.tx_freq_mhz = 1300;
  send_tx_freq(r.k);
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(m.txt_Transmit.text(), "1300.00000");
  EXPECT_NE(r.last_error().find("Transmit frequency not sent"), std::string::npos);
  EXPECT_NE(r.last_error().find("1300.00000 MHz"), std::string::npos);
}

TEST_F(Terrestrial, TheConverterValueIsTheOneChecked) {
  st.rx_conv_on = "ON";
  st.rx_conv_factor_mhz = 2390;  // leaves 12 MHz, which the radio would take as 120
  st.full_duplex = "ON";
  st.rx_freq_mhz = 2402;
  send_rx_freq(r.k);
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(r.last_error(),
            "2026-12-22 10:30:00 Receive frequency not sent: the radio cannot be set to "
            "12.00000 MHz (2402.00000 MHz less the converter's 2390 MHz)");
  EXPECT_EQ(m.txt_recieve.text(), "2402.00000");
}

TEST_F(Terrestrial, InSplitTheTransmitDisplayIsNotTouched) {
  st.split_on = "ON";
  m.txt_Transmit.set_caption("144.80000");
  st.tx_freq_mhz = 145.9;
  send_tx_freq(r.k);
  EXPECT_EQ(m.txt_Transmit.text(), "144.80000");
  EXPECT_EQ(r.frames(), (Frames{"14 59 00 00 2E"}));
  show_tx_freq(r.k);
  EXPECT_EQ(m.txt_Transmit.text(), "145.90000");
}

TEST(SelectBandOption, FirstMatchWinsAndBelow50KeepsTheSelection) {
  struct Row {
    double mhz;
    const char* band;
  };
  const Row rows[] = {{2000.1, "opt_12cm"}, {2000, "opt_23cm"}, {1200, "opt_23cm"},
                      {1199.9, "opt_70cm"}, {420, "opt_70cm"},  {419.9, "opt_220"},
                      {220, "opt_220"},     {180, "opt_2m"},    {144, "opt_2m"},
                      {143.9, "opt_6m"},    {50, "opt_6m"},     {49.9, "opt_6m"}};
  test::Rig r;
  // The band actions are not under test here.
  for (ui::Control* c : r.k.frm_main.children_of(&r.k.frm_main.frm_band)) c->on_click = nullptr;
  for (const Row& row : rows) {
    r.k.st.rx_freq_mhz = row.mhz;
    select_band_option(r.k);
    int selected = 0;
    for (ui::Control* c : r.k.frm_main.children_of(&r.k.frm_main.frm_band)) {
      if (c->checked()) {
        ++selected;
        EXPECT_EQ(c->name(), row.band) << row.mhz;
      }
    }
    EXPECT_EQ(selected, 1) << row.mhz;
  }
}

TEST(SetBandAvailability, InstalledModulesOnlyAndStruckThroughOtherwise) {
  test::Rig r;
  auto& m = r.k.frm_main;
  r.k.st.module_6m = "TRUE";
  r.k.st.module_220 = "true";  // flags are compared exactly
  r.k.st.module_23cm = "FALSE";
  set_band_availability(r.k);
  EXPECT_TRUE(m.opt_6m.enabled());
  EXPECT_FALSE(m.opt_6m.strike_through());
  EXPECT_FALSE(m.opt_220.enabled());
  EXPECT_TRUE(m.opt_220.strike_through());
  EXPECT_FALSE(m.opt_23cm.enabled());
  EXPECT_TRUE(m.opt_23cm.strike_through());
  EXPECT_TRUE(m.opt_2m.enabled());
  EXPECT_TRUE(m.opt_70cm.enabled());
  EXPECT_FALSE(m.opt_2m.strike_through());

  r.k.st.module_6m = "FALSE";
  r.k.st.module_23cm = "TRUE";
  set_band_availability(r.k);
  EXPECT_FALSE(m.opt_6m.enabled());
  EXPECT_TRUE(m.opt_6m.strike_through());
  EXPECT_TRUE(m.opt_23cm.enabled());
  EXPECT_FALSE(m.opt_23cm.strike_through());
  EXPECT_TRUE(r.frames().empty());
}

TEST(Ft736Table, EveryBandHasOneButtonCaptionedWithItsName) {
  ui::MainWindow m;
  for (const ft736::BandFacts& b : ft736::bands) {
    int buttons = 0;
    for (const operating::BandButton& button : operating::band_buttons) {
      if (button.band != b.band) continue;
      ++buttons;
      EXPECT_EQ((m.*button.button).caption(), b.name);
      EXPECT_EQ(operating::band_slot(b.band).has_value(), !ft736::through_converter(b))
          << b.name << ": only the converter's band has no return slot";
    }
    EXPECT_EQ(buttons, 1) << b.name;
  }
}

}  // namespace
}  // namespace kestrel::operating
