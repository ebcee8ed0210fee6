// The S-meter on the window: the gauge on the main window, the meter and busy
// values on the diagnostic window, and the S-Meter menu that switches polling.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::features {

// Applies smeter_polling to the gauge, the menus and the polling (start-up and
// the S-Meter menu).
void apply_smeter_polling(app::Kestrel& k);
void wire_smeter_display(app::Kestrel& k);

}  // namespace kestrel::features
