// frm_diagnostic: "KESTREL Internal Diagnostic Info".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct DiagnosticWindow : Window {
  DiagnosticWindow();
};

}  // namespace kestrel::ui
