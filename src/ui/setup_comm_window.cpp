/*
 * Lays out the two ways of naming the serial port, by number or by device path, and maps a port
 * number to its option button.
 */
#include "ui/setup_comm_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

SetupCommWindow::SetupCommWindow()
    : Window("frm_setup_comm", "Comm Port Setup", Twips{0, 0, 5400, 3600}) {
  put(lbl_commport_text,
      "Enter the Comm Port that the FT736 is connected to. (This will take effect next time the "
      "program is run if the current settings are saved.)",
      {120, 120, 3135, 855});
  put(frm_comm_port, "Comm Port", {120, 1080, 1815, 1455});
  // Comm 2 is the initial choice; the device path below starts empty.
  stack(frm_comm_port, {{opt_comm1, "Comm 1"},
                        {opt_comm2, "Comm 2", selected},
                        {opt_comm3, "Comm 3"},
                        {opt_comm4, "Comm 4"}});
  put(lbl_comm_device, "Or the device path, used instead of the port (a USB adapter):",
      {120, 2640, 5160, 255});
  put(cbo_comm_device, "", {120, 2940, 5160, 315});
  put(cmd_comm_ok, "Ok", {2160, 2160, 1095, 375});
}

// The result points to a member, so it lives as long as the window. Callers must check for null: 0
// or 5 yields nullptr.
Control* SetupCommWindow::comm_option(int port) {
  switch (port) {
    case 1:
      return &opt_comm1;
    case 2:
      return &opt_comm2;
    case 3:
      return &opt_comm3;
    case 4:
      return &opt_comm4;
    default:
      return nullptr;
  }
}

}  // namespace kestrel::ui
