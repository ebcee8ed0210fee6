// frm_errors: "KESTREL Errors".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct ErrorWindow : Window {
  ErrorWindow();

  // One item per line written, top to bottom; the view shows them in a scrolling text.
  Control txt_lines{*this, "txt_lines", Kind::ListBox};
};

}  // namespace kestrel::ui
