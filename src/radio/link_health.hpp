// The health of the line to the radio, kept from what comes back. The FT-736R
// answers the squelch and S-meter queries of every polling round, so a line
// silent for a few rounds has no radio listening on it (switched off, the cable
// out), and bytes that make no reply point at the baud rate or the cable. Each
// change is told to the operator once, and goes up through the hooks to what
// the window shows of the line.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::radio {

using LinkState = app::Kestrel::LinkHealth::State;

// Polling rounds gone unanswered before the radio counts as silent.
inline constexpr int silent_rounds = 3;

// A polling round is about to go out: the rounds gone unanswered so far are judged.
void link_polled(app::Kestrel& k);
// A reply the program understands came from the radio.
void link_answered(app::Kestrel& k);
// Bytes came back that make no reply of the radio's (wrong length or kind).
void link_garbled(app::Kestrel& k);
// The serial port went away, or is open again: the window shows the port afresh.
void link_port_gone(app::Kestrel& k);
void link_port_back(app::Kestrel& k);
// S-meter polling was switched on or off (at start-up or by the operator): with it
// off nothing asks the radio, so its silence means nothing.
void link_polling(app::Kestrel& k, bool on);

// The radio is not heard: polling rounds go unanswered, or its replies are not understood.
bool link_in_trouble(const app::Kestrel& k);

}  // namespace kestrel::radio
