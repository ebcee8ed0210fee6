// The radio's tone squelch (CTCSS): the tone table, the tone and mode frames, the
// main window's Off / Enc / Dec buttons and the tone selection dialog. Tone
// squelch and AQS exclude each other: encode or decode switches AQS off.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/kestrel.hpp"

namespace kestrel::features {

// The 33 tones the radio knows, in Hz, rising; their codes fall by one from
// 0x3E (67.0 Hz) to 0x1E (250.3 Hz).
inline constexpr std::array<double, 33> ctcss_tones = {
    67.0,  71.9,  77.0,  82.5,  88.5,  94.8,  100.0, 103.5, 107.2, 110.9, 114.8,
    118.8, 123.0, 127.3, 131.8, 136.5, 141.3, 146.2, 151.4, 156.7, 162.2, 167.9,
    173.8, 179.9, 186.2, 192.8, 203.5, 210.7, 218.1, 225.7, 233.6, 241.8, 250.3};

// The radio's code for a tone that equals one of the table exactly; nothing otherwise.
std::optional<std::uint8_t> ctcss_code(double tone_hz);

// Sends ctcss_tone_hz (a tone outside the table becomes 88.5 Hz, with a message)
// and shows it as "PL " and the tone; tone 0 switches the mode off instead.
void send_ctcss_tone(app::Kestrel& k);
// Selects the button of ctcss_mode and sends its mode frame; any other mode is
// reported on the error window and switched off.
void send_ctcss_mode(app::Kestrel& k);

// The Off / Enc / Dec buttons and the tone dialog.
void wire_ctcss(app::Kestrel& k);

}  // namespace kestrel::features
