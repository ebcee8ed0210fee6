// Start-up and shutdown: the splash window, the loading of the main window (the
// configuration and the start-up sequence), and the two ways the program ends.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::program {

// The splash window shows, then the main window loads (configuration, start-up
// sequence), then the splash window hides.
void start_program(app::Kestrel& k);
// The loading of frm_main: steps 1 to 34 of the start-up sequence.
void load_main_window(app::Kestrel& k);
void initialise_station(app::Kestrel& k);
void check_decimal_point(app::Kestrel& k);
// Closing the main window (and a signal to end): what is queued for the radio
// is dropped, CAT off goes last, and the program ends (k.ended) once it is out.
void close_main_window(app::Kestrel& k);
// File, Exit: WinOrbit stopped when selected, log closed, CAT off last, the program ends.
void exit_program(app::Kestrel& k);
// After the serial line came back: the radio's state as the window shows it,
// sent in start-up's order.
void resend_radio_state(app::Kestrel& k);
void wire_startup(app::Kestrel& k);

}  // namespace kestrel::program
