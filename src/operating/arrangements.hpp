// The main window's operating arrangements: normal (terrestrial) and satellite
// operation, and the captions and frames that go with full duplex on and off.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::operating {

void normal_operation(app::Kestrel& k);
void satellite_operation(app::Kestrel& k);
void restore_terrestrial(app::Kestrel& k);
void leave_full_duplex(app::Kestrel& k);
void enter_full_duplex(app::Kestrel& k);
void wire_arrangements(app::Kestrel& k);

}  // namespace kestrel::operating
