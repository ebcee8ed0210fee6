// Receive and transmit frequencies in the radio's language: the four
// packed-decimal bytes that carry them, the receive converter in front of the
// radio, the frequency frames; which bands the radio has.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/kestrel.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

using Bcd = std::array<std::uint8_t, 4>;

// The four BCD bytes for f MHz, or nothing when the bytes could not denote
// exactly that frequency (the radio would be tuned somewhere else).
std::optional<Bcd> encode_frequency(double mhz);

// The receive converter carries the receive frequency now: the 13 cm band
// button switched it on.
bool receive_converter_on(const app::Kestrel& k);
// Whether the converter carries receive frequency mhz in terrestrial operation,
// where the band buttons follow the frequency: 13 cm comes through it, the
// radio's own bands and anything below 50 MHz do not.
bool band_needs_converter(double mhz);
// Whether the converter will carry receive frequency mhz once it is sent as
// things stand: in full duplex the band buttons are left alone and the converter
// stays as it is; otherwise the band decides.
bool receive_converter_for(const app::Kestrel& k, double mhz);
// The four bytes that carry receive frequency mhz to the radio: mhz less the
// converter's factor when the converter carries it. Nothing when the bytes
// cannot denote that frequency.
std::optional<Bcd> receive_bytes(const app::Kestrel& k, double mhz, bool converter);

// The receive frequency frame: rx_freq_mhz in the bytes that carry it, with 0x01,
// or 0x1E in full duplex.
void send_rx_freq_frame(app::Kestrel& k);
// The transmit frequency frame: tx_freq_mhz, never through the converter, always
// with 0x2E.
void send_tx_freq_frame(app::Kestrel& k);

// The radio has the band: built in, or its module installed. 13 cm is not one
// of the radio's own bands (the converter settings offer it): false.
bool band_fitted(const app::Kestrel& k, ft736::Band band);

// The modules and the receive converter the configuration installs. A
// converter counts with a factor above 0: it has to bring 13 cm down somewhere.
ft736::Installed installed(const app::Kestrel& k);

// Why receive frequency mhz cannot be tuned, carried through the converter or
// not: outside the installed bands the radio would be set to some other
// frequency or to none. Nothing when it can be tuned.
std::optional<std::string> receive_refusal(const app::Kestrel& k, double mhz, bool converter);
// The same for a transmit frequency, which never goes through the converter.
std::optional<std::string> transmit_refusal(const app::Kestrel& k, double mhz);
// Either of the two for a frequency set as things stand: the converter carries
// a receive frequency as receive_converter_for says.
std::optional<std::string> tuning_refusal(const app::Kestrel& k, double mhz, bool transmit);
// Tells the operator that `what` was not sent, and why.
void tell_refusal(app::Kestrel& k, const std::string& what, const std::string& why);

// The largest amount the shift frame carries: eight digits of 10 Hz units.
inline constexpr double max_rpt_offset_khz = ft736::max_shift_khz;

// The four packed bytes of a shift amount: kHz × 100 as eight decimal digits,
// two a byte, most significant first (600 kHz is 00 06 00 00). Nothing for an
// amount that is not a whole number of kHz from 0 to 999999.
std::optional<Bcd> encode_rpt_offset(double khz);

}  // namespace kestrel::radio
