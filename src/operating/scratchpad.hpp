// The scratchpad: ten positions that remember a receive frequency, or in full
// duplex a receive/transmit pair, for the run only.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::operating {

// The text a position holds until something is saved there.
inline constexpr const char* scratch_empty = "Empty";

// cmd_sav: stores the current frequency (the pair in full duplex) at the current
// position and shows it with five decimals. Nothing is sent.
void scratch_save(app::Kestrel& k);
// cmd_recall: tunes to what the current position holds; an empty position does nothing.
void scratch_recall(app::Kestrel& k);
// Makes `position` the current one, wrapping 11 to 1 and 0 to 10, and shows its
// number and its stored text as stored.
void scratch_select(app::Kestrel& k, int position);

// cmd_sav, cmd_recall and spin_scratchpad_index.
void wire_scratchpad(app::Kestrel& k);

}  // namespace kestrel::operating
