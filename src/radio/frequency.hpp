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

}  // namespace kestrel::radio
