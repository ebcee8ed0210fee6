// frm_ctrl: "Graph Control".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct GraphControlWindow : Window {
  GraphControlWindow();
};

}  // namespace kestrel::ui
