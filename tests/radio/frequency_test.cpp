#include "radio/frequency.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "radio/terrestrial.hpp"
#include "support/band_edges.hpp"

namespace kestrel::radio {
namespace {

// Turns a refusal into text as well, so that results and refusals can be compared in the same way.
std::string bcd_text(const std::optional<Bcd>& b) {
  if (!b) return "refused";
  return test::hex(platform::Bytes(b->begin(), b->end()));
}

struct Case {
  double mhz;
  const char* bytes;
};

TEST(EncodeFrequency, DocumentedExamplesAndBandEdges) {
  // The bytes hold eight decimal digits in units of 10 Hz: 146.52 MHz is 14652000 units, sent as
  // 14 65 20 00. From 1200 MHz there are nine digits, and the leading 12 shrinks to the nibble C:
  // 1296.1 gives C9 61 00 00.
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
  // NaN compares false with everything, so a check written as "refuse if below or above" would let
  // it through.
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
  // Cuts two decimal digits out of the units and packs them one to a nibble: 65 becomes 6 * 16 +
  // 5, which is 0x65.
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
  // A fixed seed gives the same frequencies on every run, so a failure can be repeated.
  std::uint64_t seed = 12345;
  int compared = 0;
  for (const Span& s : spans) {
    for (int i = 0; i < 4000; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      std::int64_t width = (s.to_hz - s.from_hz) / 10;
      // The lowest bits of such a generator vary least, so they are shifted out. The result is a
      // multiple of 10 Hz from the start of the span up to, but not including, its end.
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
      // The step of one position in whole hertz: divisor 100000 gives 10 Hz and 200 gives 5000 Hz.
      // Each divisor in the list yields a multiple of 10 Hz, so the integer sum is exact and there
      // is no digit to drop.
      std::int64_t step_hz = static_cast<std::int64_t>(1e6 / divisor);
      for (int pos = -500; pos <= 500; pos += 7) {
        // Computed in floating point on purpose of the comparison: the sum may fall a hair below
        // the true value, and cutting off digits without absorbing that error would send a
        // frequency 10 Hz too low.
        double mhz = static_cast<double>(ref_hz) / 1e6 + pos / divisor;
        ASSERT_EQ(bcd_text(encode_frequency(mhz)),
                  bcd_text(reference_encoding(ref_hz + pos * step_hz)))
            << ref_hz << " Hz + " << pos << " / " << divisor;
      }
    }
  }
  EXPECT_GT(compared, 0);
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

TEST_F(Terrestrial, TheBandRuleOverEveryEdgeWithTheOptionsInstalledAndMissing) {
  for (bool all : {true, false}) {
    test::install_everything(r.k, all);
    for (const test::BandEdge& e : test::band_edges) {
      const bool converter = band_needs_converter(e.mhz);
      const std::optional<std::string> receive = receive_refusal(r.k, e.mhz, converter);
      EXPECT_EQ(!receive, test::tunable(e, all)) << e.mhz << (all ? " all" : " none");
      EXPECT_EQ(!transmit_refusal(r.k, e.mhz), test::transmittable(e, all))
          << e.mhz << (all ? " all" : " none");
      // What is tunable can always be written in the four bytes.
      if (!receive) {
        EXPECT_TRUE(receive_bytes(r.k, e.mhz, converter)) << e.mhz;
      }
    }
  }
}

TEST_F(Terrestrial, ARefusalSaysWhatIsMissing) {
  const std::pair<double, const char*> rows[] = {
      {200, "the radio has no band at 200.00000 MHz"},
      {50.1, "50.10000 MHz is in the 6 m band, whose module the configuration does not install"},
      {2401.5,
       "2401.50000 MHz needs the receive converter, which the configuration does not "
       "install"},
  };
  for (const auto& [mhz, why] : rows)
    EXPECT_EQ(receive_refusal(r.k, mhz, band_needs_converter(mhz)), why) << mhz;
  test::install_everything(r.k, true);
  EXPECT_EQ(receive_refusal(r.k, 2410, true),
            "2410.00000 MHz less the converter's 2254 MHz: the radio has no band at 156.00000 MHz");
  // In full duplex the converter stays as it is: on, it cannot carry 2 m.
  EXPECT_TRUE(receive_refusal(r.k, 145.9, true));
}

TEST(BandRanges, EachRangeIsAcceptedToItsEndsAndNotAStepBeyond) {
  const ft736::Installed all{true, true, true, 2254};
  const std::vector<ft736::Range> receive = ft736::receive_ranges(all);
  ASSERT_EQ(receive.size(), 10u) << "five bands, and each through the converter";
  for (const ft736::Range& range : receive) {
    EXPECT_TRUE(ft736::in_ranges(range.low_hz, receive));
    EXPECT_TRUE(ft736::in_ranges(range.high_hz, receive));
    EXPECT_FALSE(ft736::in_ranges(range.low_hz - 10, receive)) << range.low_hz;
    EXPECT_FALSE(ft736::in_ranges(range.high_hz + 10, receive)) << range.high_hz;
  }
  EXPECT_EQ(receive[5].low_hz, 2'304'000'000) << "6 m through the converter";
  EXPECT_EQ(ft736::transmit_ranges(all).size(), 5u) << "nothing transmits through the converter";
  EXPECT_EQ(ft736::receive_ranges(ft736::Installed{}).size(), 2u) << "2 m and 70 cm";
  // A factor that brings a band's lower part below 2000 MHz keeps only the part above.
  const std::vector<ft736::Range> low = ft736::converter_ranges({false, false, false, 1900});
  ASSERT_EQ(low.size(), 2u);
  EXPECT_EQ(low[0].low_hz, 2'044'000'000);
}

}  // namespace
}  // namespace kestrel::radio
