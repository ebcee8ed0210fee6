// frm_keypad: "FT736 Receive Freq", a frequency typed in MHz with mouse or keyboard.
#pragma once

#include <array>

#include "ui/window.hpp"

namespace kestrel::ui {

struct KeypadWindow : Window {
  KeypadWindow();

  // The entry typed so far; a double click asks for the frequency in an input box.
  Control lbl_freq{*this, "lbl_freq", Kind::Panel};
  Control txt_num7{*this, "txt_num7", Kind::CommandButton};
  Control txt_num8{*this, "txt_num8", Kind::CommandButton};
  Control txt_num9{*this, "txt_num9", Kind::CommandButton};
  Control txt_num4{*this, "txt_num4", Kind::CommandButton};
  Control txt_num5{*this, "txt_num5", Kind::CommandButton};
  Control txt_num6{*this, "txt_num6", Kind::CommandButton};
  Control txt_num1{*this, "txt_num1", Kind::CommandButton};
  Control txt_num2{*this, "txt_num2", Kind::CommandButton};
  Control txt_num3{*this, "txt_num3", Kind::CommandButton};
  Control txt_num0{*this, "txt_num0", Kind::CommandButton};
  Control txt_num_point{*this, "txt_num_point", Kind::CommandButton};
  Control cmd_ce{*this, "cmd_ce", Kind::CommandButton};
  Control cmd_clear{*this, "cmd_clear", Kind::CommandButton};
  Control cmd_enter{*this, "cmd_enter", Kind::CommandButton};
  Control lbl_help{*this, "lbl_help", Kind::Label};

  // The digit keys by their digit: digit_keys()[3] is txt_num3.
  std::array<Control*, 10> digit_keys() {
    return {&txt_num0, &txt_num1, &txt_num2, &txt_num3, &txt_num4,
            &txt_num5, &txt_num6, &txt_num7, &txt_num8, &txt_num9};
  }
};

}  // namespace kestrel::ui
