#include "ui/setup_comm_window.hpp"

namespace kestrel::ui {

SetupCommWindow::SetupCommWindow() : Window("frm_setup_comm", "Comm Port Setup", Twips{0, 0, 3500, 3000}) {}

}  // namespace kestrel::ui
