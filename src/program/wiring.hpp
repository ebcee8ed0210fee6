// Fills the event slots of every window: each feature wires its own controls.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::app {

void wire_all(Kestrel& k);

}  // namespace kestrel::app
