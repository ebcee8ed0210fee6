#include "ui/graph_window.hpp"

namespace kestrel::ui {

GraphWindow::GraphWindow() : Window("frm_Graph", "S-Meter", Twips{0, 0, 8000, 4500}) {}

}  // namespace kestrel::ui
