#include "ui/diagnostic_window.hpp"

namespace kestrel::ui {

DiagnosticWindow::DiagnosticWindow() : Window("frm_diagnostic", "KESTREL Internal Diagnostic Info", Twips{0, 0, 9000, 7000}) {}

}  // namespace kestrel::ui
