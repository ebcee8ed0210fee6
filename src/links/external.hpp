// The external control interface: other programs drive KESTREL by poking the
// command boxes of frm_diagnostic's "External Interface" frame over DDE (topic
// "Info"), and read the other boxes to learn the radio's state. The function box
// is always obeyed; frequency, memory and satellite boxes only while external
// control is on.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::links {

// cmd_external: external control on, or off again.
void external_toggle(app::Kestrel& k);
void external_start(app::Kestrel& k);
void external_stop(app::Kestrel& k);
// WiSP, WinOrbit, external control and split switched off, whichever are on.
void release_outside_control(app::Kestrel& k);

// The change events of the command boxes.
void external_function(app::Kestrel& k);   // txt_ext_funct_ctrl
void external_frequency(app::Kestrel& k);  // txt_ext_freq
void external_memory(app::Kestrel& k);     // txt_ext_mem_sel
void external_satellite(app::Kestrel& k);  // txt_ext_sat_sel

void wire_external(app::Kestrel& k);

}  // namespace kestrel::links
