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
  tuning::wire_tuning(k);
  wire_bands(k);
  tuning::wire_arrangements(k);
  satellite::wire_tracking(k);
  satellite::wire_selection(k);
  satellite::wire_sat_setup(k);
  features::wire_scratchpad(k);
  features::wire_priority(k);
  features::wire_keypad(k);
  storage::wire_memory(k);
}

}  // namespace kestrel::operating
