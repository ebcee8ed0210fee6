// Satellite selections: one line of nine fields that sets the radio up for a
// pass (name, downlink, uplink, receive and transmit modes, converter factor, a
// spare, tracking sense, parallel-port value), kept in satdata.dat. Every source
// of a satellite set-up ends in Parse_sat_selection.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/kestrel.hpp"

namespace kestrel::operating {

inline constexpr const char* satdata_file = "satdata.dat";

using SelectionFields = std::array<std::string, 9>;

// Fields 1 to 8 end at the first eight separators; field 9 is all the rest and
// may hold separators of its own. Nothing when there are fewer than eight.
std::optional<SelectionFields> selection_fields(std::string_view selection, char separator);

// Applies k.st.sat_selection: full duplex, frequencies, modes, tracking sense,
// tone squelch off and the parallel-port byte.
void Parse_sat_selection(app::Kestrel& k);
// File, "Add Current rig state to SATDATA.DAT": appends the present full-duplex
// set-up under a name the operator gives.
void save_sat_selection(app::Kestrel& k);

void wire_selection(app::Kestrel& k);

}  // namespace kestrel::operating
