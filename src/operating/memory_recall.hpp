// Memories in use: the memory window that lists memory.dat, the recall of a
// memory line onto the radio, and the File menu item that appends the current
// state as a new line. The program only ever appends to memory.dat.
#pragma once

#include <string>

#include "app/kestrel.hpp"

namespace kestrel::operating {

// Applies mem_selection to the radio. A line that cannot be read is reported on
// the error window with the line, and nothing is changed or sent.
void recall_memory(app::Kestrel& k);
// Stores a frequency into the band-return slot of its band (13 cm has none).
void update_band_freq(app::Kestrel& k, const std::string& freq_text);
// File, "Add Current rig state to MEMORY.DAT": asks for a name and appends the
// current state as one memory line.
void save_memory(app::Kestrel& k);
// Fills cbo_repeater from memory.dat afresh; a missing file gives an empty list.
void load_memory_list(app::Kestrel& k);

// cmd_repeater, the memory window and options_save_mem.
void wire_memory(app::Kestrel& k);

}  // namespace kestrel::operating
