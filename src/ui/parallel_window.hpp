// frm_parallel: "Parallel Port data". One row per data line of the parallel port:
// the bit's name and its cell showing "0" or "1"; a double click on a cell
// toggles it and "Write" sends the byte the cells make.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct ParallelWindow : Window {
  ParallelWindow();

  // Element k is bit k, value 2 to the power k.
  ControlArray<8> lbl_data{*this, "lbl_data", Kind::Label};
  ControlArray<8> txt_data{*this, "txt_data", Kind::TextBox};
  Control lbl_help{*this, "lbl_help", Kind::Label};
  Control cmd_write_port{*this, "cmd_write_port", Kind::CommandButton};
};

}  // namespace kestrel::ui
