// Memories in use: the memory window that lists memory.dat, the recall of a
// memory line onto the radio, and the File menu item that appends the current
// state as a new line. The program only ever appends to memory.dat.
#pragma once

#include <optional>
#include <string>

#include "app/kestrel.hpp"
#include "storage/memory.hpp"

namespace kestrel::operating {

// The memory of mem_selection when it can be recalled: the line reads, and its
// frequency lies in a band the configuration installs (memories are recalled in
// terrestrial operation). Otherwise the reason is told, and nothing.
std::optional<storage::Memory> memory_to_recall(app::Kestrel& k);
// Applies a memory read by memory_to_recall to the radio.
void recall_memory(app::Kestrel& k, const storage::Memory& mem);
// Both: mem_selection applied to the radio, or nothing changed or sent.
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
