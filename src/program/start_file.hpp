// startcfg.dat: what the station does right after start-up, read once as the
// last step of the start-up sequence, so that it can come up unattended in a
// chosen arrangement. Whole lines; empty lines and "#" lines are skipped before
// each item. The items:
//   a keyword, exactly as written here (upper case):
//     SATELLITE  then the satellite selection line, then who corrects doppler:
//                "PSK" (an outside program: the main window goes out of use and
//                CAT off) or "WINORBIT" (WinOrbit at level 1); other text does
//                nothing more
//     WISP       WiSP control on
//     WINORBIT   WinOrbit in control (level 2)
//     MEMORY     then the memory line: terrestrial operation with that memory
//     TIMER      the event timer runs
// Anything after the items a keyword uses is ignored. A missing file is normal.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::program {

inline constexpr const char* start_file_name = "startcfg.dat";

// Reads and applies startcfg.dat if there is one. A file that ends before an
// item its keyword needs is reported on the error window and nothing of it is applied.
void apply_start_file(app::Kestrel& k);

}  // namespace kestrel::program
