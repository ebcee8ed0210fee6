#include "ui/ctcss_select_window.hpp"

namespace kestrel::ui {

CtcssSelectWindow::CtcssSelectWindow() : Window("frm_ctcss_select", "CTCSS Tone Selection", Twips{0, 0, 6000, 4000}) {}

}  // namespace kestrel::ui
