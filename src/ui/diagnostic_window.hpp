// frm_diagnostic: "KESTREL Internal Diagnostic Info". Internal values on show, the
// DDE client boxes of the WinOrbit and WiSP links, and the command boxes other
// programs poke. The window is loaded at start and only ever hidden, because the
// links and the DDE server live on it.
#pragma once

#include <string_view>

#include "ui/window.hpp"

namespace kestrel::ui {

struct DiagnosticWindow : Window {
  DiagnosticWindow();

  // As a DDE server this window answers under the program's name and this topic;
  // every text box and label is an item named after the control.
  static constexpr std::string_view dde_service = "KESTREL";
  static constexpr std::string_view dde_topic = "Info";

  Control frm_meter_value{*this, "frm_meter_value", Kind::Frame};
  Control txt_meter_value{*this, "txt_meter_value", Kind::TextBox, &frm_meter_value};
  Control txt_busy_value{*this, "txt_busy_value", Kind::TextBox, &frm_meter_value};

  Control frm_hysteresis{*this, "frm_hysteresis", Kind::Frame};
  Control txt_meter_hyst_low{*this, "txt_meter_hyst_low", Kind::TextBox, &frm_hysteresis};
  Control txt_meter_hyst_high{*this, "txt_meter_hyst_high", Kind::TextBox, &frm_hysteresis};

  Control frm_kestrel{*this, "frm_kestrel", Kind::Frame};
  Control lbl_antenna{*this, "lbl_antenna", Kind::Label, &frm_kestrel};

  Control frm_radio_command{*this, "frm_radio_command", Kind::Frame};
  ControlArray<5, 1> txt_cmd{*this, "txt_cmd", Kind::TextBox, &frm_radio_command};

  Control frm_external{*this, "frm_external", Kind::Frame};
  Control txt_ext_funct_ctrl{*this, "txt_ext_funct_ctrl", Kind::TextBox, &frm_external};
  Control txt_ext_freq{*this, "txt_ext_freq", Kind::TextBox, &frm_external};
  Control txt_ext_mem_sel{*this, "txt_ext_mem_sel", Kind::TextBox, &frm_external};
  Control txt_ext_sat_sel{*this, "txt_ext_sat_sel", Kind::TextBox, &frm_external};

  Control frm_repeater_selection{*this, "frm_repeater_selection", Kind::Frame};
  Control txt_repeater_selection{*this, "txt_repeater_selection", Kind::TextBox,
                                 &frm_repeater_selection};

  Control Frm_sat_selection{*this, "Frm_sat_selection", Kind::Frame};
  Control txt_sat_selection{*this, "txt_sat_selection", Kind::TextBox, &Frm_sat_selection};

  // WinOrbit's tracking items, each box linked to one of them.
  Control frm_winorbit{*this, "frm_winorbit", Kind::Frame};
  Control txt_winorbit_doppler{*this, "txt_winorbit_doppler", Kind::TextBox, &frm_winorbit};
  Control txt_winorbit_az{*this, "txt_winorbit_az", Kind::TextBox, &frm_winorbit};
  Control txt_winorbit_el{*this, "txt_winorbit_el", Kind::TextBox, &frm_winorbit};
  Control txt_winorbit_modeinfo{*this, "txt_winorbit_modeinfo", Kind::TextBox, &frm_winorbit};
  Control lbl_winorbit_sat_name{*this, "lbl_winorbit_sat_name", Kind::Label, &frm_winorbit};

  // WiSP's one tracking line, fetched on each tick of the poll timer.
  Control Frm_wisp{*this, "Frm_wisp", Kind::Frame};
  Control txt_wisp_easycomm{*this, "txt_wisp_easycomm", Kind::TextBox, &Frm_wisp};
  Control timer_wisp{*this, "timer_wisp", Kind::Timer};
};

}  // namespace kestrel::ui
