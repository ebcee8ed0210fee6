// The WiSP link: WiSP publishes its tracking state as one line of EasyComm-style
// text (application "gsc", topic "tracking", item "general"). Under WiSP control
// timer_wisp fetches the line into txt_wisp_easycomm; each new satellite sets
// the radio up, later lines for the same satellite only bring antenna data,
// frequencies and modes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/kestrel.hpp"

namespace kestrel::links {

// A WiSP line after its terminator is removed.
inline constexpr std::string_view wisp_no_satellite = "** NO SATELLITE **";

// The seven tokens of a padded line (one blank before and after), each without
// its two-character tag: satellite, azimuth, elevation, uplink Hz, uplink mode,
// downlink Hz, downlink mode. Nothing when the line holds fewer than seven.
using WispTokens = std::array<std::string, 7>;
std::optional<WispTokens> wisp_tokens(std::string_view padded_line);
// WiSP's mode words as the radio's: "FM-W" FM, "FM-N" FMN, "CW-W" CW, "CW-N" CWN;
// any other word as it is.
std::string wisp_mode(const std::string& word);

// cmd_wisp: WiSP control on, or off again.
void wisp_toggle(app::Kestrel& k);
void wisp_start(app::Kestrel& k);
void wisp_stop(app::Kestrel& k);
// the last WiSP line as a satellite selection in sat_selection; emptied when the
// line cannot set the radio up.
void convert_wisp_data_to_sat_selection(app::Kestrel& k);

void wire_wisp(app::Kestrel& k);

}  // namespace kestrel::links
