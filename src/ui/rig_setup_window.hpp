// frm_rig_setup: the radio's installed band modules (caption a single blank).
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

// The boxes have no frame as parent and each is ticked on its own. The constructor checks only
// chk_2m and chk_70cm, so another module has to be ticked after the window is built.
struct RigSetupWindow : Window {
  RigSetupWindow();

  Control LBL_rig_setup_instructions{*this, "LBL_rig_setup_instructions", Kind::Label};
  Control chk_2m{*this, "chk_2m", Kind::CheckBox};
  Control chk_70cm{*this, "chk_70cm", Kind::CheckBox};
  Control chk_rx_conv{*this, "chk_rx_conv", Kind::CheckBox};
  Control chk_6m{*this, "chk_6m", Kind::CheckBox};
  Control chk_220{*this, "chk_220", Kind::CheckBox};
  Control chk_23cm{*this, "chk_23cm", Kind::CheckBox};
  Control cmd_rig_ok{*this, "cmd_rig_ok", Kind::CommandButton};
};

}  // namespace kestrel::ui
