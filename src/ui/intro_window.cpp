#include "ui/intro_window.hpp"

namespace kestrel::ui {

IntroWindow::IntroWindow() : Window("frm_intro", "KESTREL V3.0", Twips{0, 0, 5000, 3500}) {}

}  // namespace kestrel::ui
