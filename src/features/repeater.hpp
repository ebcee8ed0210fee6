// The radio's repeater shift: direction (simplex, plus, minus) and amount, the
// three shift buttons and their offset prompt, and split operation, in which the
// transmit frequency is tuned on its own and reaches the radio as a shift.
#pragma once

#include <optional>

#include "app/kestrel.hpp"
#include "radio/frequency.hpp"

namespace kestrel::features {

// The shift frame's amount is the radio's fact (radio/frequency.hpp).
using radio::encode_rpt_offset;
using radio::max_rpt_offset_khz;

// Selects the button of rpt_direction and sends its shift frame; any other
// direction is said in a message box and simplex is used.
void send_rpt_direction(app::Kestrel& k);
// Sends the shift amount rpt_offset_khz and shows it as the shift frame's caption.
void send_rpt_offset(app::Kestrel& k);
// Makes the radio transmit at receive + split_khz / 1000 MHz through the shift.
void apply_split(app::Kestrel& k);
void split_enable(app::Kestrel& k);
void split_disable(app::Kestrel& k);

// The shift buttons (click, double click with the offset prompt) and cmd_split.
void wire_repeater(app::Kestrel& k);

}  // namespace kestrel::features
