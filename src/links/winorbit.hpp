// The WinOrbit link: hot links from frm_diagnostic's five WinOrbit boxes to the
// tracker's items (application "winorbit", topic "trackinginfo"). WinOrbit's
// doppler corrects the radio, its azimuth and elevation become the antenna
// data, its satellite name shows in the status panel, and at level 2 its mode
// information sets the radio up for the satellite it tracks.
//
// Levels, in winorbit_level: "L0" no link; "L1" doppler tracking of the
// satellite chosen here (its name is poked to WinOrbit); "L2" WinOrbit in
// control, as L1 and the mode information applied, the manual controls locked.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::links {

// cmd_winorbit: level 2 on, or off again.
void winorbit_level2_toggle(app::Kestrel& k);
// Opens the links at the present level and applies the first doppler correction.
// A peer that cannot be reached is reported and leaves the state winorbit_stop leaves.
void winorbit_start(app::Kestrel& k);
// Closes the links; the level is "L0" afterwards.
void winorbit_stop(app::Kestrel& k);

void wire_winorbit(app::Kestrel& k);

}  // namespace kestrel::links
