// Operating the station wired over the floors below: the mode and band buttons,
// tuning, the arrangements, the satellite selections and tracking, memories,
// scratchpad, priority, keypad.
#pragma once

#include "features/floor.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/keypad.hpp"
#include "operating/memory_recall.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/priority.hpp"
#include "operating/sat_setup.hpp"
#include "operating/scratchpad.hpp"
#include "operating/selection.hpp"
#include "operating/tracking.hpp"
#include "operating/tuning.hpp"

namespace kestrel::operating {

inline void wire_floor(app::Kestrel& k) {
  features::wire_floor(k);
  wire_mode_buttons(k);
  wire_tuning(k);
  wire_bands(k);
  wire_arrangements(k);
  wire_tracking(k);
  wire_selection(k);
  wire_sat_setup(k);
  wire_scratchpad(k);
  wire_priority(k);
  wire_keypad(k);
  wire_memory(k);
}

}  // namespace kestrel::operating
