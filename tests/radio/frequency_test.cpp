#include "radio/frequency.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "operating/frequencies.hpp"
#include "support/fakes.hpp"

namespace kestrel::radio {
namespace {

using operating::select_band_option;
using operating::send_rx_freq;
using operating::send_tx_freq;
using operating::set_band_availability;
using operating::show_tx_freq;

using Frames = std::vector<std::string>;

std::string bcd_text(const std::optional<Bcd>& b) {
  if (!b) return "refused";
  return test::hex(platform::Bytes(b->begin(), b->end()));
}

struct Case {
  double mhz;
  const char* bytes;
};

TEST(EncodeFrequency, DocumentedExamplesAndBandEdges) {
  const Case cases[] = {
      {146.52, "14 65 20 00"},
      {144.12345, "14 41 23 45"},
      {50.125, "05 01 25 00"},
      {435, "43 50 00 00"},
      {1296.1, "C9 61 00 00"},
      {1240, "C4 00 00 00"},
      // The 1 Hz digit and the fraction are dropped, not rounded.
      {145.8123456, "14 58 12 34"},
      {144.2099999, "14 42 09 99"},
      {59.99999, "05 99 99 99"},
      {50, "05 00 00 00"},
      {1269.99999, "C6 99 99 99"},
      {144.20001, "14 42 00 01"},
      {146.5, "14 65 00 00"},
      {147.23, "14 72 30 00"},
      {100, "10 00 00 00"},
      {999.99999, "99 99 99 99"},
      {1200, "C0 00 00 00"},
      {1299.99999, "C9 99 99 99"},
      // 5xx MHz carries its hundreds digit; the leading zero is for 50 MHz only.
      {500, "50 00 00 00"},
      {599.99, "59 99 90 00"},
      // Tuning sums: 15 significant digits absorb the binary error of 144.2 + 1/200.
      {144.2 + 1.0 / 200, "14 42 05 00"},
      {144.2 + 37.0 / 200, "14 43 85 00"},
      {144.2 - 3.0 / 10000, "14 41 99 70"},
  };
  for (const Case& c : cases) EXPECT_EQ(bcd_text(encode_frequency(c.mhz)), c.bytes) << c.mhz;
}

TEST(EncodeFrequency, ValuesTheFourBytesCannotDenoteAreRefused) {
  // Below 10 MHz there are too few digits; 10 to 49.99999 and 60 to 99.99999 MHz
  // would come out ten times higher, 1000 to 1199.99999 and 1300 MHz and up a tenth.
  const double refused[] = {0,    -144.2,     0.5,      9.99999, 10,     28.5,       49.99999,
                            60,   70.1,       99.99999, 1000,    1100.5, 1199.99999, 1300,
                            2400, 9999.99999, 10368,    1e12,    -0.0};
  for (double mhz : refused) EXPECT_EQ(bcd_text(encode_frequency(mhz)), "refused") << mhz;
  EXPECT_FALSE(encode_frequency(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(encode_frequency(std::numeric_limits<double>::infinity()));
}

// A second encoder written from the radio's point of view: whole hertz, integer
// arithmetic, 10 Hz units packed two decimal digits a byte.
std::optional<Bcd> reference_encoding(std::int64_t hz) {
  bool six_m = hz >= 50'000'000 && hz < 60'000'000;
  bool below_1g = hz >= 100'000'000 && hz < 1'000'000'000;
  bool twenty_three_cm = hz >= 1'200'000'000 && hz < 1'300'000'000;
  if (!six_m && !below_1g && !twenty_three_cm) return std::nullopt;
  std::int64_t units = hz / 10;
  auto two = [&](std::int64_t scale) {
    std::int64_t v = units / scale % 100;
    return static_cast<std::uint8_t>(v / 10 * 16 + v % 10);
  };
  std::uint8_t p1 =
      twenty_three_cm ? static_cast<std::uint8_t>(0xC0 + units / 1'000'000 % 10) : two(1'000'000);
  return Bcd{p1, two(10'000), two(100), two(1)};
}

TEST(EncodeFrequency, AgreesWithIntegerArithmeticOverEveryBand) {
  struct Span {
    std::int64_t from_hz, to_hz;
  };
  // The radio's bands, the refused stretches around them, and the borders.
  const Span spans[] = {
      {9'000'000, 11'000'000},    {45'000'000, 65'000'000},     {95'000'000, 105'000'000},
      {143'000'000, 149'000'000}, {219'000'000, 226'000'000},   {419'000'000, 451'000'000},
      {495'000'000, 605'000'000}, {990'000'000, 1'010'000'000}, {1'195'000'000, 1'305'000'000}};
  std::uint64_t seed = 12345;
  int compared = 0;
  for (const Span& s : spans) {
    for (int i = 0; i < 4000; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      std::int64_t width = (s.to_hz - s.from_hz) / 10;
      std::int64_t hz = s.from_hz + static_cast<std::int64_t>((seed >> 11) % width) * 10;
      double mhz = static_cast<double>(hz) / 1e6;
      ASSERT_EQ(bcd_text(encode_frequency(mhz)), bcd_text(reference_encoding(hz))) << hz << " Hz";
      ++compared;
    }
  }
  // Frequencies reached by tuning: a reference plus position ÷ divisor, as the
  // scroll bars compute them.
  const double divisors[] = {100000, 10000, 5000, 2000, 1000, 200, 100, 10};
  const std::int64_t refs_hz[] = {50'125'000,  144'200'000,   145'812'340,  222'100'000,
                                  432'100'000, 1'296'100'000, 1'269'999'990};
  for (std::int64_t ref_hz : refs_hz) {
    for (double divisor : divisors) {
      std::int64_t step_hz = static_cast<std::int64_t>(1e6 / divisor);
      for (int pos = -500; pos <= 500; pos += 7) {
        double mhz = static_cast<double>(ref_hz) / 1e6 + pos / divisor;
        ASSERT_EQ(bcd_text(encode_frequency(mhz)),
                  bcd_text(reference_encoding(ref_hz + pos * step_hz)))
            << ref_hz << " Hz + " << pos << " / " << divisor;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

// A rig on 2 m in terrestrial operation, nothing sent yet.
struct Terrestrial : ::testing::Test {
  test::Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  void SetUp() override {
    st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
    st.rx_freq_mhz = st.downlink_at_sat = 144.2;
    m.opt_2m.select();
    r.take_frames();
  }
};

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

TEST_F(Terrestrial, WhetherTheConverterCarriesAReceiveFrequencyAndItsBytes) {
  struct Row {
    double mhz;
    const char* full_duplex;
    const char* converter_now;
    bool converter;
    const char* bytes;
  };
  const Row rows[] = {
      // Outside full duplex the band decides, whatever the converter is now.
      {2400.5, "OFF", "OFF", true, "14 65 00 00"},
      {435, "OFF", "ON", false, "43 50 00 00"},
      {28.5, "OFF", "ON", false, "refused"},
      // In full duplex the converter stays as it is.
      {2400.5, "ON", "ON", true, "14 65 00 00"},
      {2400.5, "ON", "OFF", false, "refused"},
      {435, "ON", "ON", true, "refused"},
  };
  st.rx_conv_factor_mhz = 2254;
  for (const Row& row : rows) {
    st.full_duplex = row.full_duplex;
    st.rx_conv_on = row.converter_now;
    const bool converter = receive_converter_for(r.k, row.mhz);
    EXPECT_EQ(converter, row.converter) << row.mhz << " " << row.full_duplex;
    EXPECT_EQ(bcd_text(receive_bytes(r.k, row.mhz, converter)), row.bytes)
        << row.mhz << " " << row.full_duplex;
  }
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(Terrestrial, TransmitFrequencyAlwaysGoesOutWith2EAndPausesPolling) {
  st.smeter_polling = "TRUE";
  m.Timer1.set_enabled(true);
  auto starts = m.Timer1.starts();
  st.tx_freq_mhz = 145.9;
  send_tx_freq(r.k);
  st.full_duplex = "ON";
  send_tx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"14 59 00 00 2E", "14 59 00 00 2E"}));
  EXPECT_EQ(m.txt_Transmit.text(), "145.90000");
  EXPECT_TRUE(m.Timer1.enabled());
  EXPECT_GT(m.Timer1.starts(), starts);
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

}  // namespace
}  // namespace kestrel::radio
