// The radio's tone squelch (CTCSS): the tone and mode frames, the main window's
// Off / Enc / Dec buttons and the tone selection dialog, whose options it
// captions from the radio's tone table. Tone
// squelch and AQS exclude each other: encode or decode switches AQS off.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/kestrel.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

// The tones the radio knows, in Hz, rising, as its tone table lists them.
inline constexpr std::array<double, radio::ft736::ctcss_tones.size()> ctcss_tones = [] {
  std::array<double, radio::ft736::ctcss_tones.size()> hz{};
  for (std::size_t i = 0; i < hz.size(); ++i) hz[i] = radio::ft736::ctcss_tones[i].hz;
  return hz;
}();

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
