// The Setup menu: the station settings the operator changes while the program
// runs (callsign, UTC offset, band modules, receive converter, comm port, antenna
// parking, parallel-port address, priority channels). A change takes effect in
// memory at once and reaches ft736.cfg only when the configuration is saved.
#pragma once

#include <optional>
#include <string_view>

#include "app/kestrel.hpp"

namespace kestrel::features {

// Shown instead of the converter dialog while no converter is configured.
inline constexpr const char* no_converter_message =
    "You must first add the converter in the RADIO CONFIGURATION setup menu";

// The value of a text that is one decimal number and nothing else (blanks around
// it allowed); nothing for anything else, a number too large to hold included.
std::optional<double> number_answer(std::string_view text);

// Setup menu items.
void setup_callsign(app::Kestrel& k);
void setup_receive_converter(app::Kestrel& k);
void setup_antenna_parking(app::Kestrel& k);
void setup_parallel_port(app::Kestrel& k);
// Priority channel 1 or 2: its frequency, then its mode.
void setup_priority_channel(app::Kestrel& k, int channel);

// frm_timezone: shows the stored offset as a size and a direction.
void timezone_bring_in_line(app::Kestrel& k);
// frm_timezone's OK.
void timezone_ok(app::Kestrel& k);
// frm_rig_setup's OK: the band buttons follow the module settings.
void rig_setup_ok(app::Kestrel& k);
// FRM_RX_CONV's OK: the factor, and the 13 cm band button with it.
void rx_conv_ok(app::Kestrel& k);

void wire_setup(app::Kestrel& k);

}  // namespace kestrel::features
