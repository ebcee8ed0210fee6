#include "ui/main_window.hpp"

namespace kestrel::ui {

MainWindow::MainWindow()
    : Window("frm_main", "QQ0ZZZ FT736 Control Program", Twips{0, 0, 8565, 5835}) {}

}  // namespace kestrel::ui
