// frm_keypad: "FT736 Receive Freq".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct KeypadWindow : Window {
  KeypadWindow();
};

}  // namespace kestrel::ui
