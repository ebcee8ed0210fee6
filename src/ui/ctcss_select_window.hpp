// frm_ctcss_select: "CTCSS Tone Selection".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct CtcssSelectWindow : Window {
  CtcssSelectWindow();
};

}  // namespace kestrel::ui
