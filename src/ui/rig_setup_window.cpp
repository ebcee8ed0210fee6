#include "ui/rig_setup_window.hpp"

namespace kestrel::ui {

RigSetupWindow::RigSetupWindow() : Window("frm_rig_setup", " ", Twips{0, 0, 4000, 3500}) {}

}  // namespace kestrel::ui
