// The maintenance menu (diagnostic and error windows together), the status
// line's way to the error window, and the Help menu.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::program {

void diagnostics_show(app::Kestrel& k);
void diagnostics_hide(app::Kestrel& k);
void wire_maintenance(app::Kestrel& k);
void wire_help_menu(app::Kestrel& k);

}  // namespace kestrel::program
