#include "ui/repeater_window.hpp"

namespace kestrel::ui {

RepeaterWindow::RepeaterWindow() : Window("frm_repeater", "Memory Selections", Twips{0, 0, 6000, 2000}) {}

}  // namespace kestrel::ui
