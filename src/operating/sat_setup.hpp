// The Satellite Selection window Frm_sat_setup: the lines of satdata.dat to pick
// from, or a selection typed by hand, applied with "ok".
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::operating {

// Loading the window: the list read afresh from satdata.dat, "ok" disabled.
void sat_setup_load(app::Kestrel& k);
// "ok": the window unloaded, the main window shown, the selection applied.
void sat_setup_ok(app::Kestrel& k);

void wire_sat_setup(app::Kestrel& k);

}  // namespace kestrel::operating
