#include "ui/main_window.hpp"

#include <utility>

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

namespace {

// A display panel with a tuning bar under it, as the receive and transmit frames hold them.
void frequency_display(const Control& frame, Control& panel, Control& bar, int lo, int hi) {
  // Panel and bar both span the frame's inner width. The panel runs from 300 to 1395 and the bar
  // from 1515 to 1770, which fits the two frames passed in, both 1935 high.
  const int width = frame.place.width - 2 * frame_margin;
  put(panel, "", Twips{frame_margin, frame_caption + 60, width, 1095});
  panel.font_points = 24;
  put(bar, "", Twips{frame_margin, frame_caption + 1275, width, 255});
  // A new control's value is 0, the middle of both ranges passed in, so the tuning bars open
  // centred.
  bar.set_range(lo, hi);
}

// Takes pointers because an initializer list cannot hold references.
void colour_all(std::initializer_list<Control*> controls, Rgb back) {
  for (Control* c : controls) c->set_back_colour(back);
}

}  // namespace

MainWindow::MainWindow()
    : Window("frm_main", main_window_caption, Twips{0, 0, 8565, 5835}) {
  put(frm_ctcss, "CTCSS", {120, 120, 1095, 1095});
  stack(frm_ctcss,
        {{opt_ctcss_off, "Off", selected}, {opt_ctcss_enc, "Enc"}, {opt_ctcss_dec, "Dec"}});

  put(frm_rpt_offset, "Tx Shift", {1200, 120, 1215, 1095});
  stack(frm_rpt_offset,
        {{opt_offset_minus, "-"}, {opt_offset_simplex, "Simp", selected}, {opt_offset_plus, "+"}});

  // Shares the repeater-shift frame's place; shown only while a tracker drives the radio.
  put(frm_at_bird, "Freq at Sat", {1200, 120, 1200, 1095}, hidden);
  stack(frm_at_bird, {{txt_downlink_at_bird}, {txt_uplink_at_bird}});
  colour_all({&txt_downlink_at_bird, &txt_uplink_at_bird}, colour::yellow);

  put(txt_status, "", {2520, 120, 3255, 615});
  txt_status.font_points = 18;

  put(frm_s_meter, "S-Meter", {5880, 120, 1335, 855}, disabled);
  put(Guage_s_meter, "", {frame_margin, frame_caption, 1095, 495});
  Guage_s_meter.set_range(25, 150);

  put(frm_aqs_on_off, "AQS", {7200, 120, 1245, 855});
  stack(frm_aqs_on_off, {{cmd_aqs, "On / Off"}, {cmd_digital_squelch, "D Sql"}});

  put(frm_freq_disp, "Frequency", {2520, 840, 3255, 1935});
  frequency_display(frm_freq_disp, txt_recieve, scr_m_tune, -500, 500);

  put(frm_aqs, "AQS Functions", {5880, 960, 2560, 735});
  row(frm_aqs, {{cmd_aqs_dig_msg, "Send"}, {cmd_send_cac, "CAC"}, {cmd_aqs_reset, "Reset"}});

  put(frm_rx_mode, "RX", {120, 1320, 1095, 2415});
  stack(frm_rx_mode, {{OPT_RX_CW, "CW"},
                      {opt_rx_cw_n, "CW-N"},
                      {OPT_RX_USB, "USB"},
                      {OPT_RX_LSB, "LSB"},
                      {OPT_RX_FM, "FM", selected},
                      {opt_rx_fm_n, "FM-N"}});

  put(frm_band, "Band", {1320, 1320, 1095, 2415});
  stack(frm_band, {{opt_6m, "6 m", disabled},
                   {opt_2m, "2 m", selected},
                   {opt_220, "1.25 m", disabled},
                   {opt_70cm, "70 cm"},
                   {opt_23cm, "23 cm", disabled},
                   {opt_12cm, "13 cm", disabled}});

  // The transmit modes take the band switch's place in full duplex only, so the
  // window opens with them put away.
  put(frm_tx_mode, "TX", frm_band.place, hidden | disabled);
  stack(frm_tx_mode, {{opt_tx_cw, "CW"},
                      {opt_tx_cw_n, "CW-N"},
                      {opt_tx_usb, "USB"},
                      {opt_tx_lsb, "LSB"},
                      {opt_tx_fm, "FM", selected},
                      {opt_tx_fm_n, "FM-N"}});

  put(frm_freq_step, "Tuning Step", {5880, 1680, 1335, 2280});
  stack(frm_freq_step, {{opt_10_hz, "10 Hz"},
                        {Opt_100_hz, "100 Hz"},
                        {opt_200_hz, "200 Hz"},
                        {opt_500_hz, "500 Hz"},
                        {opt_1khz, "1 Khz"},
                        {opt_5khz, "5 Khz", selected},
                        {opt_10khz, "10 Khz"},
                        {opt_100khz, "100 Khz"}});

  put(frm_mode, "Rig Mode", {7200, 1680, 1245, 2295});
  stack(frm_mode, {{cmd_normal, "Terrestrial"},
                   {cmd_sat_mode, "&Satellite"},
                   {cmd_repeater, "&Memory"},
                   {cmd_split, "&RA-TB"},
                   {cmd_prio, "Priority"}});

  put(frm_uplink, "Uplink", {2520, 2880, 3255, 1935});
  frequency_display(frm_uplink, txt_Transmit, scr_s_tune, -100, 100);

  put(frm_afc, "AFC", {120, 3840, 1095, 1215});
  stack(frm_afc, {{OPT_AFC_OFF, "OFF", selected},
                  {OPT_AFC_ON, "Man", hidden},
                  {OPT_AFC_AUTO, "Disc"},
                  {opt_afc_winorbit, "Winorb"}});

  put(frm_locked_tuning, "VFO Mode", {1200, 3840, 1215, 1215});
  stack(frm_locked_tuning,
        {{opt_locked, "Norm", selected}, {opt_tuning_locked_rev, "Rev"}, {opt_unlocked, "Split"}});

  put(frm_freq_save, "Scratchpad", {5880, 3960, 1335, 1455});
  put(lbl_mem_disp, "", {120, 240, 1095, 300});
  put(cmd_sav, "SAV", {120, 600, 525, 330});
  put(cmd_recall, "RCL", {690, 600, 525, 330});
  put(spin_scratchpad_index, "", {120, 1020, 255, 315});
  put(lbl_scratchpad_index, "", {420, 1020, 795, 315});

  put(frm_function, "Function", {7200, 3960, 1245, 1455});
  stack(frm_function,
        {{cmd_winorbit, "&Winorbit"}, {cmd_wisp, "W&isp"}, {cmd_external, "&External"}});

  put(panel_mox, "MOX", {3240, 4920, 1815, 495});
  put(lbl_watchdog, "TX Watchdog On", {240, 5160, 1815, 300});
  put(lbl_help, "", {120, 5520, 8330, 255});
  put(cmd_timer, "&Timer", {2280, 5880, 975, 250});
  put(LBL_TIMER, " Timer", {6360, 6240, 975, 255}, hidden);
  // The status line has no place of its own: it runs under everything above.
  cmd_all_messages.set_caption("All messages");

  // Colours: the active arrangement green, the functions that are off light grey,
  // the transmit panel as it looks unkeyed.
  cmd_normal.set_back_colour(colour::green);
  colour_all({&cmd_sat_mode, &cmd_split, &cmd_aqs, &cmd_digital_squelch, &cmd_winorbit, &cmd_wisp,
              &cmd_external, &cmd_timer},
             colour::light_grey);
  lbl_watchdog.set_back_colour(colour::yellow);
  lbl_help.set_back_colour(colour::white);
  panel_mox.set_back_colour(colour::white);
  panel_mox.set_fore_colour(colour::red);

  // The CAT port as the radio wants it: 4800 baud, no parity, 8 data bits, 2 stop bits.
  comm1.set_caption("4800,n,8,2");
  comm1.set_value(2);
  // The file dialog: its title as caption, its preset file name as the one list entry.
  dlg_file_names.set_caption("File name");
  dlg_file_names.set_items({"doppler.dat"});
  Timer1.set_interval_ms(1000);
  Timer2.set_interval_ms(1500);
  Watchdog_timer.set_interval_ms(60000);
  Watchdog_timer.set_enabled(true);

  item(menu_file, "File");
  item(options_save_current, "Save Current Setup Configuration");
  item(options_save_mem, "Add Current rig state to MEMORY.DAT");
  item(options_save_sat, "Add Current rig state to SATDATA.DAT", disabled);
  item(file_exit, "Exit");

  item(menu_setup, "Setup");
  item(setup_callsign, "Callsign");
  item(setup_utc_offset, "Timezone offset from UTC");
  item(setup_rig, "Radio configuration");
  item(Setup_rx_converter, "Recieve Converter");
  item(setup_comm_port, "Comm Port");
  item(setup_watchdog, "Watchdog");
  item(setup_aqs, "AQS", hidden);
  item(setup_antenna_parking, "Antenna Parking");
  item(setup_parallel_port, "Parallel port");
  item(menu_setup_prio_freq_1, "Priority Frequency 1");
  item(menu_setup_prio_freq_2, "Priority Frequency 2");

  item(Menu_watchdog, "WATCHDOG");
  item(menu_watchdog_enable, "Enabled");
  item(Menu_watchdog_disable, "Disabled");

  item(Menu_aqs, "AQS", disabled);
  item(setup_aqs_read_callsign, "Load Callsign file (AQSCALL.DAT)");
  item(Setup_read_group_file, "Load Group file (AQSGRP.DAT)");

  item(menu_cat, "CAT");
  item(menu_cat_disable, "Disable");
  item(menu_cat_enable, "Enable");
  item(CAT_DUP_ON, "Turn Sat mode ON", disabled);
  item(CAT_DUP_OFF, "Turn Sat Mode OFF", disabled);

  item(menu_s_meter, "S-Meter");
  item(menu_s_meter_reading, "Query via Cat");
  item(menu_s_meter_enabled, "Enabled", selected);
  item(menu_s_meter_disabled, "Disabled");
  item(menu_s_meter_logging, "Logging");
  item(menu_logging_enabled, "Enabled");
  item(Menu_logging_disabled, "Disabled", selected);
  item(menu_graph, "Graph");
  item(menu_graph_enabled, "Enabled");
  item(menu_graph_disabled, "Disabled", selected);

  item(menu_devices, "Device Control");
  item(options_show_keypad, "Frequency Entry Keypad");
  item(Options_antenna_control, "Antenna Control");
  item(options_start_tracker, "Start antenna control application");
  item(options_park_antennas, "Park Antennas");
  item(menu_parallel_port, "Parallel Port");

  // Only the maintenance set-up of the start-up sequence brings this menu out.
  item(menu_maint, "Maint", hidden);
  item(menu_maint_show, "Show Diagnostic Info");
  item(menu_maint_hide, "Hide Diagnostic Info", selected);

  item(menu_help, "HELP");
  item(menu_help_about, "About KESTREL");
  item(menu_help_docs, "Documentation");
  item(menu_help_author, "Author");

  // Help strip texts, blanks and spelling as the operator has always seen them.
  const std::pair<Control*, const char*> help_texts[] = {
      {&cmd_aqs_dig_msg, "Sends an AQS message"},
      {&cmd_aqs, "Turns AQS On and Off"},
      {&cmd_aqs_reset, "Reset AQS mode after Digital Squelch opens"},
      {&cmd_digital_squelch, "Turns on Digital Squelch"},
      {&cmd_normal, "Sets Manual control from Screen"},
      {&cmd_prio, "Click for Priority Channel 1,  Double-click for Channel 2"},
      {&cmd_repeater, "Selects repeaters and popular FM options from a datafile"},
      {&cmd_sat_mode,
       "Sets up for full duplex operation on the satellite selected from the data-file "},
      {&cmd_send_cac,
       "Channel Access Call - Click to find a clear freq, Double Click to send QSY command."},
      {&cmd_split, "Allows split freq operation (1 khz min step)"},
      {&cmd_timer, "Click to turn ON,  Exit program to turn OFF"},
      {&cmd_winorbit, "Enables/Disables WINORBIT Level 2 control."},
      {&cmd_wisp, "Wisp-95 based Level 2 Control for Pacsat operation."},
      {&frm_afc,
       "FM AFC, or up/downlink doppler correction (DISC requires FM mode and meter in DISC "
       "position)"},
      {&frm_aqs, "AQS functions - Not Tested - Use at your own Risk. (see docs)"},
      {&frm_aqs_on_off, "Toggles AQS features on and off (if callsign set in setup)"},
      {&frm_band, "Band Switch"},
      {&frm_ctcss, "Tone Squelch - Double click on ENCODE or DECODE to set freq"},
      {&frm_freq_save, "Scratchpad Memory for saving current frequency before tuning around"},
      {&frm_freq_step, "Size of frequency change per tuning click."},
      {&frm_locked_tuning, "Full Duplex uplink/downlink tracking mode"},
      {&frm_rpt_offset, "FM Repeater split direction - Double click on sign to enter offset Value"},
      {&frm_rx_mode, "Mode (or recieve mode when in full duplex)"},
      {&frm_tx_mode, "Full duplex transmit mode"},
      {&Guage_s_meter, "S Meter - Shows  whatever meter switch on rig is set to."},
      {&lbl_help, "Help window"},
      {&panel_mox, "Keys and Unkeys rig"},
      {&txt_recieve, "Recieve Frequency - Double Click for Keypad Entry"},
      {&txt_status, "General information window"},
      {&txt_Transmit, "Transmit frequency - Double Click for Keypad Entry"},
  };
  for (const auto& [control, text] : help_texts) control->help = text;
}

}  // namespace kestrel::ui
