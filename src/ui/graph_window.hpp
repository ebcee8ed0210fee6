// frm_Graph: "S-Meter".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct GraphWindow : Window {
  GraphWindow();
};

}  // namespace kestrel::ui
