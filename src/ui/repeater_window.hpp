// frm_repeater: "Memory Selections". The memory lines of memory.dat in a combo
// box, which also takes a line typed by hand, and OK, which stays disabled until
// a line has been picked or typed.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct RepeaterWindow : Window {
  RepeaterWindow();

  // The text a freshly loaded list shows before anything is picked.
  static constexpr const char* prompt_text = "Memory Selections";

  Control cbo_repeater{*this, "cbo_repeater", Kind::ComboBox};
  Control cmd_repeater_ok{*this, "cmd_repeater_ok", Kind::CommandButton};
};

}  // namespace kestrel::ui
