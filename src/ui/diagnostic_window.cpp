#include "ui/diagnostic_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

namespace {

void link(Control& c, const char* application, const char* topic, const char* item) {
  c.dde.application = application;
  c.dde.topic = topic;
  c.dde.item = item;
}

}  // namespace

DiagnosticWindow::DiagnosticWindow()
    : Window("frm_diagnostic", "KESTREL Internal Diagnostic Info", Twips{0, 0, 9000, 5000}) {
  // Left column: the radio's values and the command boxes.
  put(frm_meter_value, "S/BUSY Values", {120, 120, 2800, 735});
  row(frm_meter_value, {{txt_meter_value}, {txt_busy_value}});

  put(frm_hysteresis, "S Meter Hysteresis", {120, 960, 2800, 735});
  row(frm_hysteresis, {{txt_meter_hyst_low}, {txt_meter_hyst_high}});

  put(frm_kestrel, "Ant Data", {120, 1800, 2800, 615});
  stack(frm_kestrel, {{lbl_antenna, "45|10"}});
  // Stored with the label for the antenna program; the server publishes it by name.
  lbl_antenna.dde.item = "antenna_command";

  put(frm_radio_command, "Radio Command String (hex)", {120, 2520, 2800, 615});
  row(frm_radio_command, {{txt_cmd[1]}, {txt_cmd[2]}, {txt_cmd[3]}, {txt_cmd[4]}, {txt_cmd[5]}});

  put(frm_external, "External Interface", {120, 3240, 2800, 1455});
  stack(frm_external, {{txt_ext_funct_ctrl}, {txt_ext_freq}, {txt_ext_mem_sel}, {txt_ext_sat_sel}});
  // Link-item names kept with the boxes; clients address the boxes by control name.
  txt_ext_funct_ctrl.dde.item = "ext_function_ctrl";
  txt_ext_freq.dde.item = "ext_freq_selection";
  txt_ext_mem_sel.dde.item = "ext_mem_selection";
  txt_ext_sat_sel.dde.item = "ext_sat_selection";

  // Right column: the selection strings and the trackers' data.
  put(frm_repeater_selection, "Memory Selection String", {3040, 120, 5800, 615});
  stack(frm_repeater_selection, {{txt_repeater_selection}});

  put(Frm_sat_selection, "Satellite Selection String", {3040, 840, 5800, 615});
  stack(Frm_sat_selection, {{txt_sat_selection}});

  put(frm_winorbit, "Winorbit Data", {3040, 1560, 5800, 1815});
  stack(frm_winorbit, {{txt_winorbit_doppler},
                       {txt_winorbit_az},
                       {txt_winorbit_el},
                       {txt_winorbit_modeinfo},
                       {lbl_winorbit_sat_name}});
  link(txt_winorbit_doppler, "winorbit", "trackinginfo", "dopplerhertz");
  link(txt_winorbit_az, "winorbit", "trackinginfo", "azimuthdegrees");
  link(txt_winorbit_el, "winorbit", "trackinginfo", "elevationdegrees");
  link(txt_winorbit_modeinfo, "winorbit", "trackinginfo", "modeinfo");
  link(lbl_winorbit_sat_name, "winorbit", "trackinginfo", "satellitename");

  put(Frm_wisp, "Wisp Data", {3040, 3480, 5800, 615});
  stack(Frm_wisp, {{txt_wisp_easycomm}});
  link(txt_wisp_easycomm, "gsc", "tracking", "general");
  // The configuration sets the real poll interval at start-up.
  timer_wisp.set_interval_ms(3000);
}

}  // namespace kestrel::ui
