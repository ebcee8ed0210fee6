// Keying the transmitter, and the MOX panel that shows and works it.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::features {

// Keys the transmitter, the digital squelch switched off first; every keying
// is counted, whoever keys.
void ptt_on(app::Kestrel& k);
void ptt_off(app::Kestrel& k);
// The MOX panel's mouse: held keys, a double click latches until the next press.
void mox_pressed(app::Kestrel& k);
void mox_released(app::Kestrel& k);
void mox_double_clicked(app::Kestrel& k);
void wire_mox(app::Kestrel& k);

}  // namespace kestrel::features
