// The tuning scroll bars and the step buttons.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::operating {

// Makes the current frequencies the references and sets both bars to 0.
void reset_tuning_references(app::Kestrel& k);
void wire_tuning(app::Kestrel& k);

}  // namespace kestrel::operating
