// frm_setup_comm: "Comm Port Setup", the serial port the FT-736R is on.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct SetupCommWindow : Window {
  SetupCommWindow();

  Control lbl_commport_text{*this, "lbl_commport_text", Kind::Label};
  Control frm_comm_port{*this, "frm_comm_port", Kind::Frame};
  Control opt_comm1{*this, "opt_comm1", Kind::OptionButton, &frm_comm_port};
  Control opt_comm2{*this, "opt_comm2", Kind::OptionButton, &frm_comm_port};
  Control opt_comm3{*this, "opt_comm3", Kind::OptionButton, &frm_comm_port};
  Control opt_comm4{*this, "opt_comm4", Kind::OptionButton, &frm_comm_port};
  // A device path instead of the port number, with the serial devices present.
  Control lbl_comm_device{*this, "lbl_comm_device", Kind::Label};
  Control cbo_comm_device{*this, "cbo_comm_device", Kind::ComboBox};
  Control cmd_comm_ok{*this, "cmd_comm_ok", Kind::CommandButton};

  // opt_comm1 .. opt_comm4 by port number; nothing outside 1..4.
  Control* comm_option(int port);

  // The line chosen when the dialog opened: another one chosen is taken up at once.
  int port_at_open = 0;
  std::string device_at_open;
};

}  // namespace kestrel::ui
