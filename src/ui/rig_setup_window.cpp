#include "ui/rig_setup_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

RigSetupWindow::RigSetupWindow() : Window("frm_rig_setup", " ", Twips{0, 0, 4800, 3500}) {
  set_back_colour(colour::yellow);
  put(LBL_rig_setup_instructions,
      "Check each box which corresponds to a module which you have installed in your radio",
      {120, 120, 4560, 735});

  // The bands every FT-736R has on the first row with the converter, the optional
  // modules below; each column wide enough for "70 Centimeters" beside its box.
  put(chk_2m, "2 Meters", {120, 1080, 1440, 375});
  put(chk_70cm, "70 Centimeters", {1680, 1080, 1440, 375});
  put(chk_rx_conv, "Rx Converter", {3240, 1080, 1440, 375});
  put(chk_6m, "6 Meters", {120, 1680, 1440, 375});
  put(chk_220, "220 Mhz", {1680, 1680, 1440, 375});
  put(chk_23cm, "1.2 Ghz", {3240, 1680, 1440, 375});
  put(cmd_rig_ok, "OK", {3585, 2520, 1095, 375});

  // The window is yellow; the boxes of the bands every radio has stand out green.
  for (Control* c : {&LBL_rig_setup_instructions, &chk_6m, &chk_220, &chk_23cm})
    c->set_back_colour(colour::yellow);
  for (Control* c : {&chk_2m, &chk_70cm}) {
    c->set_checked(true);
    c->set_back_colour(colour::green);
  }
  chk_rx_conv.set_back_colour(colour::white);
}

}  // namespace kestrel::ui
