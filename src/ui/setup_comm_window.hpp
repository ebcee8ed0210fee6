// frm_setup_comm: "Comm Port Setup".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct SetupCommWindow : Window {
  SetupCommWindow();
};

}  // namespace kestrel::ui
