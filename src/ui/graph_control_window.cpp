#include "ui/graph_control_window.hpp"

namespace kestrel::ui {

GraphControlWindow::GraphControlWindow() : Window("frm_ctrl", "Graph Control", Twips{0, 0, 4000, 1500}) {}

}  // namespace kestrel::ui
