// frm_rig_setup: "radio configuration".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct RigSetupWindow : Window {
  RigSetupWindow();
};

}  // namespace kestrel::ui
