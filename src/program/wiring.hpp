// Fills the event slots of every window: each feature wires its own controls.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::program {

void wire_all(app::Kestrel& k);

}  // namespace kestrel::program
