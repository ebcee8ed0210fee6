// frm_repeater: "Memory Selections".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct RepeaterWindow : Window {
  RepeaterWindow();
};

}  // namespace kestrel::ui
