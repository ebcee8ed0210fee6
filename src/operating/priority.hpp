// The two priority channels: fixed receive frequencies with their receive modes,
// recalled with cmd_prio (a click channel 1, a double click channel 2).
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::operating {

// Back to terrestrial operation, then channel 1 or 2's frequency and mode.
void prio_recall(app::Kestrel& k, int channel);

// cmd_prio.
void wire_priority(app::Kestrel& k);

}  // namespace kestrel::operating
