// The main window as the operator knows it, written out by hand: every control with
// its kind, caption, container and initial state, the menu tree in order, and the
// help texts. The model tests and the view tests both check against this table,
// so neither reads the expectations back from the code under test.
#pragma once

#include "ui/control.hpp"

namespace kestrel::test {

// Initial states: everything visible and enabled, nothing selected unless marked.
enum Initially : unsigned { normal = 0, on = 1, hidden = 2, disabled = 4 };

struct ControlRow {
  const char* name;
  ui::Kind kind;
  const char* caption;
  const char* parent;  // "" for a control placed on the window itself
  unsigned state;
};

struct MenuRow {
  const char* name;
  const char* caption;
  const char* parent;  // "" for a menu on the menu bar
  unsigned state;      // `on`: the item carries a check mark
};

struct HelpRow {
  const char* name;
  const char* text;
};

using K = ui::Kind;

inline constexpr ControlRow main_window_controls[] = {
    {"frm_ctcss", K::Frame, "CTCSS", "", normal},
    {"opt_ctcss_off", K::OptionButton, "Off", "frm_ctcss", on},
    {"opt_ctcss_enc", K::OptionButton, "Enc", "frm_ctcss", normal},
    {"opt_ctcss_dec", K::OptionButton, "Dec", "frm_ctcss", normal},

    {"frm_rpt_offset", K::Frame, "Tx Shift", "", normal},
    {"opt_offset_minus", K::OptionButton, "-", "frm_rpt_offset", normal},
    {"opt_offset_simplex", K::OptionButton, "Simp", "frm_rpt_offset", on},
    {"opt_offset_plus", K::OptionButton, "+", "frm_rpt_offset", normal},

    {"frm_at_bird", K::Frame, "Freq at Sat", "", hidden},
    {"txt_downlink_at_bird", K::TextBox, "", "frm_at_bird", normal},
    {"txt_uplink_at_bird", K::TextBox, "", "frm_at_bird", normal},

    {"txt_status", K::Panel, "", "", normal},

    {"frm_s_meter", K::Frame, "S-Meter", "", disabled},
    {"Guage_s_meter", K::Gauge, "", "frm_s_meter", normal},

    {"frm_aqs_on_off", K::Frame, "AQS", "", normal},
    {"cmd_aqs", K::Panel, "On / Off", "frm_aqs_on_off", normal},
    {"cmd_digital_squelch", K::Panel, "D Sql", "frm_aqs_on_off", normal},

    {"frm_freq_disp", K::Frame, "Frequency", "", normal},
    {"txt_recieve", K::Panel, "", "frm_freq_disp", normal},
    {"scr_m_tune", K::ScrollBar, "", "frm_freq_disp", normal},

    {"frm_aqs", K::Frame, "AQS Functions", "", normal},
    {"cmd_aqs_dig_msg", K::CommandButton, "Send", "frm_aqs", normal},
    {"cmd_send_cac", K::CommandButton, "CAC", "frm_aqs", normal},
    {"cmd_aqs_reset", K::CommandButton, "Reset", "frm_aqs", normal},

    {"frm_rx_mode", K::Frame, "RX", "", normal},
    {"OPT_RX_CW", K::OptionButton, "CW", "frm_rx_mode", normal},
    {"opt_rx_cw_n", K::OptionButton, "CW-N", "frm_rx_mode", normal},
    {"OPT_RX_USB", K::OptionButton, "USB", "frm_rx_mode", normal},
    {"OPT_RX_LSB", K::OptionButton, "LSB", "frm_rx_mode", normal},
    {"OPT_RX_FM", K::OptionButton, "FM", "frm_rx_mode", on},
    {"opt_rx_fm_n", K::OptionButton, "FM-N", "frm_rx_mode", normal},

    {"frm_band", K::Frame, "Band", "", normal},
    {"opt_6m", K::OptionButton, "6 m", "frm_band", disabled},
    {"opt_2m", K::OptionButton, "2 m", "frm_band", on},
    {"opt_220", K::OptionButton, "1.25 m", "frm_band", disabled},
    {"opt_70cm", K::OptionButton, "70 cm", "frm_band", normal},
    {"opt_23cm", K::OptionButton, "23 cm", "frm_band", disabled},
    {"opt_12cm", K::OptionButton, "13 cm", "frm_band", disabled},

    // Shares the band switch's place; only full duplex brings it out.
    {"frm_tx_mode", K::Frame, "TX", "", hidden | disabled},
    {"opt_tx_cw", K::OptionButton, "CW", "frm_tx_mode", normal},
    {"opt_tx_cw_n", K::OptionButton, "CW-N", "frm_tx_mode", normal},
    {"opt_tx_usb", K::OptionButton, "USB", "frm_tx_mode", normal},
    {"opt_tx_lsb", K::OptionButton, "LSB", "frm_tx_mode", normal},
    {"opt_tx_fm", K::OptionButton, "FM", "frm_tx_mode", on},
    {"opt_tx_fm_n", K::OptionButton, "FM-N", "frm_tx_mode", normal},

    {"frm_freq_step", K::Frame, "Tuning Step", "", normal},
    {"opt_10_hz", K::OptionButton, "10 Hz", "frm_freq_step", normal},
    {"Opt_100_hz", K::OptionButton, "100 Hz", "frm_freq_step", normal},
    {"opt_200_hz", K::OptionButton, "200 Hz", "frm_freq_step", normal},
    {"opt_500_hz", K::OptionButton, "500 Hz", "frm_freq_step", normal},
    {"opt_1khz", K::OptionButton, "1 Khz", "frm_freq_step", normal},
    {"opt_5khz", K::OptionButton, "5 Khz", "frm_freq_step", on},
    {"opt_10khz", K::OptionButton, "10 Khz", "frm_freq_step", normal},
    {"opt_100khz", K::OptionButton, "100 Khz", "frm_freq_step", normal},

    {"frm_mode", K::Frame, "Rig Mode", "", normal},
    {"cmd_normal", K::Panel, "Terrestrial", "frm_mode", normal},
    {"cmd_sat_mode", K::Panel, "&Satellite", "frm_mode", normal},
    {"cmd_repeater", K::CommandButton, "&Memory", "frm_mode", normal},
    {"cmd_split", K::Panel, "&RA-TB", "frm_mode", normal},
    {"cmd_prio", K::Panel, "Priority", "frm_mode", normal},

    {"frm_uplink", K::Frame, "Uplink", "", normal},
    {"txt_Transmit", K::Panel, "", "frm_uplink", normal},
    {"scr_s_tune", K::ScrollBar, "", "frm_uplink", normal},

    {"frm_afc", K::Frame, "AFC", "", normal},
    {"OPT_AFC_OFF", K::OptionButton, "OFF", "frm_afc", on},
    {"OPT_AFC_ON", K::OptionButton, "Man", "frm_afc", hidden},
    {"OPT_AFC_AUTO", K::OptionButton, "Disc", "frm_afc", normal},
    {"opt_afc_winorbit", K::OptionButton, "Winorb", "frm_afc", normal},

    {"frm_locked_tuning", K::Frame, "VFO Mode", "", normal},
    {"opt_locked", K::OptionButton, "Norm", "frm_locked_tuning", on},
    {"opt_tuning_locked_rev", K::OptionButton, "Rev", "frm_locked_tuning", normal},
    {"opt_unlocked", K::OptionButton, "Split", "frm_locked_tuning", normal},

    {"frm_freq_save", K::Frame, "Scratchpad", "", normal},
    {"lbl_mem_disp", K::Panel, "", "frm_freq_save", normal},
    {"cmd_sav", K::CommandButton, "SAV", "frm_freq_save", normal},
    {"cmd_recall", K::CommandButton, "RCL", "frm_freq_save", normal},
    {"spin_scratchpad_index", K::SpinButton, "", "frm_freq_save", normal},
    {"lbl_scratchpad_index", K::Panel, "", "frm_freq_save", normal},

    {"frm_function", K::Frame, "Function", "", normal},
    {"cmd_winorbit", K::Panel, "&Winorbit", "frm_function", normal},
    {"cmd_wisp", K::Panel, "W&isp", "frm_function", normal},
    {"cmd_external", K::Panel, "&External", "frm_function", normal},

    {"panel_mox", K::Panel, "MOX", "", normal},
    {"lbl_watchdog", K::Panel, "TX Watchdog On", "", normal},
    {"lbl_help", K::Panel, "", "", normal},
    {"cmd_timer", K::Panel, "&Timer", "", normal},
    {"LBL_TIMER", K::Label, " Timer", "", hidden},
};

// The status line under the layout, and what sits in it from left to right:
// the latest notice, the line's health, the way to every message.
inline constexpr ControlRow main_window_status_line[] = {
    {"frm_status_line", K::StatusLine, "", "", normal},
    {"lbl_notice", K::Label, "", "frm_status_line", normal},
    {"lbl_link_health", K::Label, "", "frm_status_line", normal},
    {"cmd_all_messages", K::CommandButton, "All messages", "frm_status_line", normal},
};

inline constexpr MenuRow main_window_menus[] = {
    {"menu_file", "File", "", normal},
    {"options_save_current", "Save Current Setup Configuration", "menu_file", normal},
    {"options_save_mem", "Add Current rig state to MEMORY.DAT", "menu_file", normal},
    {"options_save_sat", "Add Current rig state to SATDATA.DAT", "menu_file", disabled},
    {"file_exit", "Exit", "menu_file", normal},

    {"menu_setup", "Setup", "", normal},
    {"setup_callsign", "Callsign", "menu_setup", normal},
    {"setup_utc_offset", "Timezone offset from UTC", "menu_setup", normal},
    {"setup_rig", "Radio configuration", "menu_setup", normal},
    {"Setup_rx_converter", "Recieve Converter", "menu_setup", normal},
    {"setup_comm_port", "Comm Port", "menu_setup", normal},
    {"setup_watchdog", "Watchdog", "menu_setup", normal},
    {"setup_aqs", "AQS", "menu_setup", hidden},
    {"setup_antenna_parking", "Antenna Parking", "menu_setup", normal},
    {"setup_parallel_port", "Parallel port", "menu_setup", normal},
    {"menu_setup_prio_freq_1", "Priority Frequency 1", "menu_setup", normal},
    {"menu_setup_prio_freq_2", "Priority Frequency 2", "menu_setup", normal},

    {"Menu_watchdog", "WATCHDOG", "", normal},
    {"menu_watchdog_enable", "Enabled", "Menu_watchdog", normal},
    {"Menu_watchdog_disable", "Disabled", "Menu_watchdog", normal},

    {"Menu_aqs", "AQS", "", disabled},
    {"setup_aqs_read_callsign", "Load Callsign file (AQSCALL.DAT)", "Menu_aqs", normal},
    {"Setup_read_group_file", "Load Group file (AQSGRP.DAT)", "Menu_aqs", normal},

    {"menu_cat", "CAT", "", normal},
    {"menu_cat_disable", "Disable", "menu_cat", normal},
    {"menu_cat_enable", "Enable", "menu_cat", normal},
    {"CAT_DUP_ON", "Turn Sat mode ON", "menu_cat", disabled},
    {"CAT_DUP_OFF", "Turn Sat Mode OFF", "menu_cat", disabled},

    {"menu_s_meter", "S-Meter", "", normal},
    {"menu_s_meter_reading", "Query via Cat", "menu_s_meter", normal},
    {"menu_s_meter_enabled", "Enabled", "menu_s_meter_reading", on},
    {"menu_s_meter_disabled", "Disabled", "menu_s_meter_reading", normal},
    {"menu_s_meter_logging", "Logging", "menu_s_meter", normal},
    {"menu_logging_enabled", "Enabled", "menu_s_meter_logging", normal},
    {"Menu_logging_disabled", "Disabled", "menu_s_meter_logging", on},
    {"menu_graph", "Graph", "menu_s_meter", normal},
    {"menu_graph_enabled", "Enabled", "menu_graph", normal},
    {"menu_graph_disabled", "Disabled", "menu_graph", on},

    {"menu_devices", "Device Control", "", normal},
    {"options_show_keypad", "Frequency Entry Keypad", "menu_devices", normal},
    {"Options_antenna_control", "Antenna Control", "menu_devices", normal},
    {"options_start_tracker", "Start antenna control application", "Options_antenna_control",
     normal},
    {"options_park_antennas", "Park Antennas", "Options_antenna_control", normal},
    {"menu_parallel_port", "Parallel Port", "menu_devices", normal},

    {"menu_maint", "Maint", "", hidden},
    {"menu_maint_show", "Show Diagnostic Info", "menu_maint", normal},
    {"menu_maint_hide", "Hide Diagnostic Info", "menu_maint", on},

    {"menu_help", "HELP", "", normal},
    {"menu_help_about", "About KESTREL", "menu_help", normal},
    {"menu_help_docs", "Documentation", "menu_help", normal},
    {"menu_help_author", "Author", "menu_help", normal},
};

inline constexpr HelpRow main_window_help[] = {
    {"cmd_aqs_dig_msg", "Sends an AQS message"},
    {"cmd_aqs", "Turns AQS On and Off"},
    {"cmd_aqs_reset", "Reset AQS mode after Digital Squelch opens"},
    {"cmd_digital_squelch", "Turns on Digital Squelch"},
    {"cmd_normal", "Sets Manual control from Screen"},
    {"cmd_prio", "Click for Priority Channel 1,  Double-click for Channel 2"},
    {"cmd_repeater", "Selects repeaters and popular FM options from a datafile"},
    {"cmd_sat_mode",
     "Sets up for full duplex operation on the satellite selected from the data-file "},
    {"cmd_send_cac",
     "Channel Access Call - Click to find a clear freq, Double Click to send QSY command."},
    {"cmd_split", "Allows split freq operation (1 khz min step)"},
    {"cmd_timer", "Click to turn ON,  Exit program to turn OFF"},
    {"cmd_winorbit", "Enables/Disables WINORBIT Level 2 control."},
    {"cmd_wisp", "Wisp-95 based Level 2 Control for Pacsat operation."},
    {"frm_afc",
     "FM AFC, or up/downlink doppler correction (DISC requires FM mode and meter in DISC "
     "position)"},
    {"frm_aqs", "AQS functions - Not Tested - Use at your own Risk. (see docs)"},
    {"frm_aqs_on_off", "Toggles AQS features on and off (if callsign set in setup)"},
    {"frm_band", "Band Switch"},
    {"frm_ctcss", "Tone Squelch - Double click on ENCODE or DECODE to set freq"},
    {"frm_freq_save", "Scratchpad Memory for saving current frequency before tuning around"},
    {"frm_freq_step", "Size of frequency change per tuning click."},
    {"frm_locked_tuning", "Full Duplex uplink/downlink tracking mode"},
    {"frm_rpt_offset", "FM Repeater split direction - Double click on sign to enter offset Value"},
    {"frm_rx_mode", "Mode (or recieve mode when in full duplex)"},
    {"frm_tx_mode", "Full duplex transmit mode"},
    {"Guage_s_meter", "S Meter - Shows  whatever meter switch on rig is set to."},
    {"lbl_help", "Help window"},
    {"panel_mox", "Keys and Unkeys rig"},
    {"txt_recieve", "Recieve Frequency - Double Click for Keypad Entry"},
    {"txt_status", "General information window"},
    {"txt_Transmit", "Transmit frequency - Double Click for Keypad Entry"},
};

}  // namespace kestrel::test
