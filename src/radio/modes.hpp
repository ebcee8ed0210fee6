// Operating modes in the radio's language: mode words, the radio's mode codes
// and the mode frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/kestrel.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

// The radio's code for a mode word, as its table (radio/ft736.hpp) has it; nothing
// for any other word.
std::optional<std::uint8_t> mode_code(const std::string& word);

// FM or its narrow form: the modes tone squelch, the repeater shift, AQS and the
// discriminator AFC work in.
bool is_fm(const std::string& word);

// The radio's mode for the record's receive (transmit) mode word. A word outside
// the table is reported on the error window and replaced by FM in the record.
const ft736::Mode& legal_rx_mode(app::Kestrel& k);
const ft736::Mode& legal_tx_mode(app::Kestrel& k);

// The receive mode frame: 0x07, or 0x17 in full duplex.
void send_rx_mode_frame(app::Kestrel& k);
// The transmit mode frame: 0x27, full duplex only.
void send_tx_mode_frame(app::Kestrel& k);

}  // namespace kestrel::radio
