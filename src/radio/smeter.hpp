// S-meter polling and the handler of everything the radio sends back.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::radio {

// Timer1 tick: squelch status, then S-meter.
void poll_tick(app::Kestrel& k);
// The serial receive notification: reads every waiting byte and handles each
// whole reply in it by itself; an incomplete tail waits for the rest.
void handle_reply(app::Kestrel& k);
// Applies smeter_polling to the gauge, the menus and the timer (start-up and the S-Meter menu).
void apply_smeter_polling(app::Kestrel& k);
void wire_smeter(app::Kestrel& k);

}  // namespace kestrel::radio
