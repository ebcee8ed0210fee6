// The line to the radio as the main window shows it: the title names the serial
// device the radio is on, or says that no port is open, and carries the trouble
// while the radio is not heard; the status line shows the line's health always.
// Which line a station is on, and whether the radio on it answers, is seen at a glance.
#pragma once

#include <string>

#include "app/kestrel.hpp"

namespace kestrel::features {

// The health in a few words, as the status line shows it.
std::string link_health_text(const app::Kestrel& k);
// What the title carries after the port: " — no reply from the radio" while
// the radio is not heard, nothing while all is well or cannot be known.
std::string link_health_title(const app::Kestrel& k);
// The title and the status line made to show the port and the health as they stand.
void show_port_in_caption(app::Kestrel& k);
void wire_link_status(app::Kestrel& k);

}  // namespace kestrel::features
