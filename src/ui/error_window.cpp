#include "ui/error_window.hpp"

namespace kestrel::ui {

ErrorWindow::ErrorWindow() : Window("frm_errors", "KESTREL Errors", Twips{0, 0, 8000, 4000}) {
  // The lines fill the whole window.
  txt_lines.place = size();
}

}  // namespace kestrel::ui
