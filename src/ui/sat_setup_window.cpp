#include "ui/sat_setup_window.hpp"

namespace kestrel::ui {

SatSetupWindow::SatSetupWindow() : Window("Frm_sat_setup", "Satellite Selection", Twips{0, 0, 6000, 2000}) {}

}  // namespace kestrel::ui
