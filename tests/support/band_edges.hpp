// Frequencies at and beside the edges of the radio's bands, and what each needs
// installed to be tuned: one table that every way of setting a frequency is run
// through, with the optional modules and the converter all fitted and all missing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/kestrel.hpp"

namespace kestrel::test {

// What a frequency needs: nothing can tune it, the radio alone, a module, or
// the receive converter.
enum class Needs { nothing, radio, module_6m, module_220, module_23cm, converter };

struct BandEdge {
  double mhz;
  Needs needs;
};

// The converter brings 13 cm down by this much: 2398 MHz arrives on 144 MHz.
inline constexpr double converter_factor_mhz = 2254;

inline const std::vector<BandEdge> band_edges = {
    {5, Needs::nothing},
    {49.99999, Needs::nothing},
    {50, Needs::module_6m},
    {53.99999, Needs::module_6m},
    {54, Needs::nothing},
    {54.00001, Needs::nothing},
    {143.99999, Needs::nothing},
    {144, Needs::radio},
    {147.99999, Needs::radio},
    {148, Needs::nothing},
    {148.00001, Needs::nothing},
    {200, Needs::nothing},
    {219.99999, Needs::nothing},
    {220, Needs::module_220},
    {222.1, Needs::module_220},
    {224.99999, Needs::module_220},
    {225, Needs::nothing},
    {429.99999, Needs::nothing},
    {430, Needs::radio},
    {449.99999, Needs::radio},
    {450, Needs::nothing},
    {450.00001, Needs::nothing},
    {500, Needs::nothing},
    {999.99999, Needs::nothing},
    {1200, Needs::nothing},
    {1239.99999, Needs::nothing},
    {1240, Needs::module_23cm},
    {1296.1, Needs::module_23cm},
    {1299.99999, Needs::module_23cm},
    {1300, Needs::nothing},
    // 2 m through the converter: 2398 to 2401.99999 MHz.
    {2397.99999, Needs::nothing},
    {2398, Needs::converter},
    {2401.5, Needs::converter},
    {2401.99999, Needs::converter},
    {2402, Needs::nothing},
    {9999, Needs::nothing},
};

// Every option installed, or none of them.
inline void install_everything(app::Kestrel& k, bool all) {
  const std::string fitted = all ? "TRUE" : "FALSE";
  k.st.module_6m = k.st.module_220 = k.st.module_23cm = k.st.rx_converter = fitted;
  k.st.rx_conv_factor_mhz = converter_factor_mhz;
}

// Whether the edge is tunable with everything installed or nothing.
inline bool tunable(const BandEdge& e, bool all) {
  return e.needs == Needs::radio || (all && e.needs != Needs::nothing);
}

// Whether the edge is tunable on the transmit side: never through the converter.
inline bool transmittable(const BandEdge& e, bool all) {
  return e.needs != Needs::converter && tunable(e, all);
}

// Each edge with everything installed (true) and nothing (false).
using BandCase = std::tuple<BandEdge, bool>;
inline auto band_cases() {
  return ::testing::Combine(::testing::ValuesIn(band_edges), ::testing::Bool());
}
inline std::string band_case_name(const ::testing::TestParamInfo<BandCase>& info) {
  std::string name = std::to_string(std::get<0>(info.param).mhz);
  for (char& c : name)
    if (c == '.') c = '_';
  return name + (std::get<1>(info.param) ? "_all" : "_none");
}

// What the station is tuned to, in the record and on the window.
struct Tuned {
  double rx_mhz, downlink, tx_mhz, uplink;
  std::string rx_shown, tx_shown;
  bool operator==(const Tuned&) const = default;
};
inline Tuned tuned(const app::Kestrel& k) {
  return {k.st.rx_freq_mhz,
          k.st.downlink_at_sat,
          k.st.tx_freq_mhz,
          k.st.uplink_at_sat,
          k.frm_main.txt_recieve.caption(),
          k.frm_main.txt_Transmit.caption()};
}

// A tunable edge is on the radio's side it was set for; any other sent nothing,
// left what the radio is tuned to as it was, and the operator is told why.
inline void expect_band_rule(const app::Kestrel& k, const BandEdge& e, bool tunable,
                             const Tuned& before, const std::vector<std::string>& frames,
                             bool transmit = false) {
  if (tunable) {
    EXPECT_EQ(transmit ? k.st.tx_freq_mhz : k.st.rx_freq_mhz, e.mhz);
    EXPECT_FALSE(frames.empty());
    return;
  }
  EXPECT_EQ(frames, std::vector<std::string>{});
  EXPECT_TRUE(tuned(k) == before);
  EXPECT_NE(k.frm_main.lbl_notice.caption().find("not sent"), std::string::npos)
      << k.frm_main.lbl_notice.caption();
}

}  // namespace kestrel::test
