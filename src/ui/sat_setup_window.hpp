// Frm_sat_setup: "Satellite Selection".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct SatSetupWindow : Window {
  SatSetupWindow();
};

}  // namespace kestrel::ui
