// The transmit watchdog: every N minutes, whatever the transmitter is doing, the
// radio is sent the transmit-off frame and the status box flashes "Watchdog", so
// a transmitter left keyed (a stuck key line, a program that died keyed) does not
// stay on the air. N is watchdog_minutes; 0 or less means no watchdog.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::features {

// Restarts the watchdog from watchdog_minutes: the count from 0, and the timer,
// the WATCHDOG menu and the indicator on when the interval is above 0, off otherwise.
void watchdog_setup(app::Kestrel& k);
// The start-up step: the watchdog menus and timer from watchdog_minutes.
void watchdog_menus_from_setting(app::Kestrel& k);
// WATCHDOG, Enabled and Disabled.
void watchdog_on(app::Kestrel& k);
void watchdog_off(app::Kestrel& k);
// One tick of Watchdog_timer (once a minute).
void watchdog_tick(app::Kestrel& k);
// Setup, Watchdog: asks for the interval in whole minutes.
void setup_watchdog(app::Kestrel& k);

void wire_watchdog(app::Kestrel& k);

}  // namespace kestrel::features
