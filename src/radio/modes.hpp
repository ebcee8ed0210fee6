// Operating modes: mode words, the radio's mode codes, the mode frames, and the
// controls that only make sense in some modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/kestrel.hpp"

namespace kestrel::radio {

// The radio's code for a mode word, as its table (radio/ft736.hpp) has it; nothing
// for any other word.
std::optional<std::uint8_t> mode_code(const std::string& word);

void send_rx_mode(app::Kestrel& k);
void send_tx_mode(app::Kestrel& k);
void hide_tx_mode(app::Kestrel& k);
void show_tx_mode(app::Kestrel& k);
void wire_modes(app::Kestrel& k);

}  // namespace kestrel::radio
