// Frm_sat_setup: "Satellite Selection". A combo box listing the lines of
// satdata.dat, in which a selection can also be typed, and its "ok".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct SatSetupWindow : Window {
  SatSetupWindow();

  Control cbo_sat_select{*this, "cbo_sat_select", Kind::ComboBox};
  Control CMD_SAT_SETUP_OK{*this, "CMD_SAT_SETUP_OK", Kind::CommandButton};

  // The list is read when the window is loaded. "ok" unloads it; losing the
  // focus only hides it, and showing a hidden window does not load it again.
  bool loaded = false;
};

}  // namespace kestrel::ui
