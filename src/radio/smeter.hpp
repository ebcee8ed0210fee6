// S-meter polling and the handler of everything the radio sends back. Each
// reply's value is kept in the station record and handed up through the hooks.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::radio {

// One polling round, at each tick of the polling timer: squelch status, then S-meter.
void poll_tick(app::Kestrel& k);
// The serial receive notification: reads every waiting byte and handles each
// whole reply in it by itself; an incomplete tail waits for the rest.
void handle_reply(app::Kestrel& k);
// Applies smeter_polling to the link: the polling timer runs or stops, and the
// line's health is checked with it or not.
void apply_polling(app::Kestrel& k);
void wire_smeter(app::Kestrel& k);

}  // namespace kestrel::radio
