// Antenna data: one line in frm_diagnostic's lbl_antenna, the azimuth and the
// elevation joined by a vertical bar. The antenna-control program reads it as
// the item lbl_antenna of the "Info" topic and turns the antennas; this program
// never moves them itself. It can start that program and command the park
// position.
#pragma once

#include <string>

#include "app/kestrel.hpp"

namespace kestrel::links {

// The antenna-control program, started from the data directory.
inline constexpr const char* tracker_file = "prrietrk.pif";
// Its window is shown without taking the focus from KESTREL.
inline constexpr int show_without_activation = 8;

// " 45| 10": each number signed_text, so a negative one carries "-" instead of the blank.
std::string antenna_text(double azimuth, double elevation);
void set_antenna_data(app::Kestrel& k, double azimuth, double elevation);

// A command line naming exactly `path` as the program, without arguments, for a
// starter that splits at blanks and takes double quotes (three for one literal
// quote). No shell reads it, so nothing in the path can become a command.
std::string program_command_line(const std::string& path);

// Devices, Antenna Control, "Start antenna control application": runs
// prrietrk.pif when it is an executable file; otherwise a message box says why.
void options_start_tracker(app::Kestrel& k);
// "Park Antennas": the antenna data becomes the park position.
void options_park_antennas(app::Kestrel& k);

void wire_antenna(app::Kestrel& k);

}  // namespace kestrel::links
