#include "ui/sat_setup_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

SatSetupWindow::SatSetupWindow()
    : Window("Frm_sat_setup", "Satellite Selection", Twips{0, 0, 6000, 2000}) {
  put(cbo_sat_select, "Available Satellites", {120, 240, 4575, 315});
  put(CMD_SAT_SETUP_OK, "ok", {4920, 240, 855, 375}, disabled);
  closes_on_escape = true;
}

}  // namespace kestrel::ui
