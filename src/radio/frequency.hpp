// Receive and transmit frequencies: shown on the main window, encoded as the
// radio's four packed-decimal bytes, sent; band buttons kept in step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/kestrel.hpp"

namespace kestrel::radio {

using Bcd = std::array<std::uint8_t, 4>;

// The four BCD bytes for f MHz, or nothing when the bytes could not denote
// exactly that frequency (the radio would be tuned somewhere else).
std::optional<Bcd> encode_frequency(double mhz);

void send_rx_freq(app::Kestrel& k);
void send_tx_freq(app::Kestrel& k);
void show_tx_freq(app::Kestrel& k);
void select_band_option(app::Kestrel& k);
void set_band_availability(app::Kestrel& k);

// The largest amount the shift frame carries: eight digits of 10 Hz units.
inline constexpr double max_rpt_offset_khz = 999999;

// The four packed bytes of a shift amount: kHz × 100 as eight decimal digits,
// two a byte, most significant first (600 kHz is 00 06 00 00). Nothing for an
// amount that is not a whole number of kHz from 0 to 999999.
std::optional<Bcd> encode_rpt_offset(double khz);

}  // namespace kestrel::radio
