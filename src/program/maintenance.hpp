// The maintenance menu (diagnostic and error windows together), the status
// line's way to the error window, and the Help menu.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::app {

void diagnostics_show(Kestrel& k);
void diagnostics_hide(Kestrel& k);
void wire_maintenance(Kestrel& k);
void wire_help_menu(Kestrel& k);

}  // namespace kestrel::app
