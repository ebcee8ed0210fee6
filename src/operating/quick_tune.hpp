// Jumping straight to a frequency, as the scratchpad, the priority channels and
// the keypad do: the frequency and its tuning reference become the new value,
// the tuning bar returns to 0, the frequency is sent, and tuning carries on from
// there.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::operating {

// Receive frequency, downlink_at_sat and scr_m_tune.
void tune_receive(app::Kestrel& k, double mhz);
// Transmit frequency, uplink_at_sat and scr_s_tune.
void tune_transmit(app::Kestrel& k, double mhz);

}  // namespace kestrel::operating
