// frm_main: the one window everything is operated from. Members are declared in
// the order they are drawn; children follow their container; menu items follow
// their menu. Captions, places, initial states and help texts are set in
// main_window.cpp.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

// frm_main's own caption; the program adds the serial device in use after it.
inline constexpr const char* main_window_caption = "QQ0ZZZ FT736 Control Program";

struct MainWindow : Window {
  // The constructor's body starts after the controls below have been built, so it may set them up
  // in any order.
  MainWindow();

  // Tone squelch.
  Control frm_ctcss{*this, "frm_ctcss", Kind::Frame};
  // The choice is spread over three controls that share frm_ctcss as parent; no single member here
  // holds it as one value.
  Control opt_ctcss_off{*this, "opt_ctcss_off", Kind::OptionButton, &frm_ctcss};
  Control opt_ctcss_enc{*this, "opt_ctcss_enc", Kind::OptionButton, &frm_ctcss};
  Control opt_ctcss_dec{*this, "opt_ctcss_dec", Kind::OptionButton, &frm_ctcss};

  // Repeater shift.
  Control frm_rpt_offset{*this, "frm_rpt_offset", Kind::Frame};
  // The frame of these three shares its area with frm_at_bird, so showing both frames at once
  // would make them overlap.
  Control opt_offset_minus{*this, "opt_offset_minus", Kind::OptionButton, &frm_rpt_offset};
  Control opt_offset_simplex{*this, "opt_offset_simplex", Kind::OptionButton, &frm_rpt_offset};
  Control opt_offset_plus{*this, "opt_offset_plus", Kind::OptionButton, &frm_rpt_offset};

  // Frequencies at the satellite (same place as the repeater shift).
  Control frm_at_bird{*this, "frm_at_bird", Kind::Frame};
  // These two are text boxes, whereas txt_recieve, txt_Transmit and txt_status are panels in spite
  // of the same prefix. Go by the Kind, not by the name.
  Control txt_downlink_at_bird{*this, "txt_downlink_at_bird", Kind::TextBox, &frm_at_bird};
  Control txt_uplink_at_bird{*this, "txt_uplink_at_bird", Kind::TextBox, &frm_at_bird};

  Control txt_status{*this, "txt_status", Kind::Panel};

  Control frm_s_meter{*this, "frm_s_meter", Kind::Frame};
  Control Guage_s_meter{*this, "Guage_s_meter", Kind::Gauge, &frm_s_meter};

  Control frm_aqs_on_off{*this, "frm_aqs_on_off", Kind::Frame};
  // Both are panels, while the cmd_ members of frm_aqs are command buttons, so code that depends
  // on the kind has to tell them apart.
  Control cmd_aqs{*this, "cmd_aqs", Kind::Panel, &frm_aqs_on_off};
  Control cmd_digital_squelch{*this, "cmd_digital_squelch", Kind::Panel, &frm_aqs_on_off};

  Control frm_freq_disp{*this, "frm_freq_disp", Kind::Frame};
  Control txt_recieve{*this, "txt_recieve", Kind::Panel, &frm_freq_disp};
  Control scr_m_tune{*this, "scr_m_tune", Kind::ScrollBar, &frm_freq_disp};

  // A second frame next to frm_aqs_on_off, not nested in it: a walk over the children of one does
  // not reach those of the other.
  Control frm_aqs{*this, "frm_aqs", Kind::Frame};
  Control cmd_aqs_dig_msg{*this, "cmd_aqs_dig_msg", Kind::CommandButton, &frm_aqs};
  Control cmd_send_cac{*this, "cmd_send_cac", Kind::CommandButton, &frm_aqs};
  Control cmd_aqs_reset{*this, "cmd_aqs_reset", Kind::CommandButton, &frm_aqs};

  // The six modes come in the same order as in frm_tx_mode, so index 2 is USB among the children
  // of either frame. Reordering only one of the lists would break that match. Upper and lower case
  // differ between the lists (OPT_RX_CW but opt_tx_cw), so one name cannot be made from the other
  // by swapping rx and tx.
  Control frm_rx_mode{*this, "frm_rx_mode", Kind::Frame};
  Control OPT_RX_CW{*this, "OPT_RX_CW", Kind::OptionButton, &frm_rx_mode};
  Control opt_rx_cw_n{*this, "opt_rx_cw_n", Kind::OptionButton, &frm_rx_mode};
  Control OPT_RX_USB{*this, "OPT_RX_USB", Kind::OptionButton, &frm_rx_mode};
  Control OPT_RX_LSB{*this, "OPT_RX_LSB", Kind::OptionButton, &frm_rx_mode};
  Control OPT_RX_FM{*this, "OPT_RX_FM", Kind::OptionButton, &frm_rx_mode};
  Control opt_rx_fm_n{*this, "opt_rx_fm_n", Kind::OptionButton, &frm_rx_mode};

  // Five of these have a check box of matching name in RigSetupWindow, such as chk_6m for opt_6m.
  // There is no chk_12cm, so code that pairs the two windows must handle opt_12cm separately.
  Control frm_band{*this, "frm_band", Kind::Frame};
  Control opt_6m{*this, "opt_6m", Kind::OptionButton, &frm_band};
  Control opt_2m{*this, "opt_2m", Kind::OptionButton, &frm_band};
  Control opt_220{*this, "opt_220", Kind::OptionButton, &frm_band};
  Control opt_70cm{*this, "opt_70cm", Kind::OptionButton, &frm_band};
  Control opt_23cm{*this, "opt_23cm", Kind::OptionButton, &frm_band};
  Control opt_12cm{*this, "opt_12cm", Kind::OptionButton, &frm_band};

  Control frm_tx_mode{*this, "frm_tx_mode", Kind::Frame};
  Control opt_tx_cw{*this, "opt_tx_cw", Kind::OptionButton, &frm_tx_mode};
  Control opt_tx_cw_n{*this, "opt_tx_cw_n", Kind::OptionButton, &frm_tx_mode};
  Control opt_tx_usb{*this, "opt_tx_usb", Kind::OptionButton, &frm_tx_mode};
  Control opt_tx_lsb{*this, "opt_tx_lsb", Kind::OptionButton, &frm_tx_mode};
  Control opt_tx_fm{*this, "opt_tx_fm", Kind::OptionButton, &frm_tx_mode};
  Control opt_tx_fm_n{*this, "opt_tx_fm_n", Kind::OptionButton, &frm_tx_mode};

  // The steps rise from 10 Hz to 100 kHz, but by uneven factors (10 to 100 is tenfold, 100 to 200
  // only double), so a step cannot be calculated from its position in the frame.
  Control frm_freq_step{*this, "frm_freq_step", Kind::Frame};
  Control opt_10_hz{*this, "opt_10_hz", Kind::OptionButton, &frm_freq_step};
  Control Opt_100_hz{*this, "Opt_100_hz", Kind::OptionButton, &frm_freq_step};
  Control opt_200_hz{*this, "opt_200_hz", Kind::OptionButton, &frm_freq_step};
  Control opt_500_hz{*this, "opt_500_hz", Kind::OptionButton, &frm_freq_step};
  Control opt_1khz{*this, "opt_1khz", Kind::OptionButton, &frm_freq_step};
  Control opt_5khz{*this, "opt_5khz", Kind::OptionButton, &frm_freq_step};
  Control opt_10khz{*this, "opt_10khz", Kind::OptionButton, &frm_freq_step};
  Control opt_100khz{*this, "opt_100khz", Kind::OptionButton, &frm_freq_step};

  Control frm_mode{*this, "frm_mode", Kind::Frame};
  Control cmd_normal{*this, "cmd_normal", Kind::Panel, &frm_mode};
  Control cmd_sat_mode{*this, "cmd_sat_mode", Kind::Panel, &frm_mode};
  // The one command button in this frame; its four neighbours are panels.
  Control cmd_repeater{*this, "cmd_repeater", Kind::CommandButton, &frm_mode};
  Control cmd_split{*this, "cmd_split", Kind::Panel, &frm_mode};
  Control cmd_prio{*this, "cmd_prio", Kind::Panel, &frm_mode};

  Control frm_uplink{*this, "frm_uplink", Kind::Frame};
  // The same pair as in frm_freq_disp, a panel followed by a scroll bar, under a frame of its own.
  Control txt_Transmit{*this, "txt_Transmit", Kind::Panel, &frm_uplink};
  Control scr_s_tune{*this, "scr_s_tune", Kind::ScrollBar, &frm_uplink};

  Control frm_afc{*this, "frm_afc", Kind::Frame};
  // There are four choices, so a plain on/off flag cannot represent this setting.
  Control OPT_AFC_OFF{*this, "OPT_AFC_OFF", Kind::OptionButton, &frm_afc};
  Control OPT_AFC_ON{*this, "OPT_AFC_ON", Kind::OptionButton, &frm_afc};
  Control OPT_AFC_AUTO{*this, "OPT_AFC_AUTO", Kind::OptionButton, &frm_afc};
  Control opt_afc_winorbit{*this, "opt_afc_winorbit", Kind::OptionButton, &frm_afc};

  Control frm_locked_tuning{*this, "frm_locked_tuning", Kind::Frame};
  Control opt_locked{*this, "opt_locked", Kind::OptionButton, &frm_locked_tuning};
  // A third state beside locked and unlocked: finding opt_locked clear does not by itself mean
  // that tuning is unlocked.
  Control opt_tuning_locked_rev{*this, "opt_tuning_locked_rev", Kind::OptionButton,
                                &frm_locked_tuning};
  Control opt_unlocked{*this, "opt_unlocked", Kind::OptionButton, &frm_locked_tuning};

  Control frm_freq_save{*this, "frm_freq_save", Kind::Frame};
  // A panel despite its prefix, as are lbl_scratchpad_index, lbl_watchdog and lbl_help; LBL_TIMER
  // is the member here that really is a Label.
  Control lbl_mem_disp{*this, "lbl_mem_disp", Kind::Panel, &frm_freq_save};
  Control cmd_sav{*this, "cmd_sav", Kind::CommandButton, &frm_freq_save};
  Control cmd_recall{*this, "cmd_recall", Kind::CommandButton, &frm_freq_save};
  Control spin_scratchpad_index{*this, "spin_scratchpad_index", Kind::SpinButton, &frm_freq_save};
  Control lbl_scratchpad_index{*this, "lbl_scratchpad_index", Kind::Panel, &frm_freq_save};

  Control frm_function{*this, "frm_function", Kind::Frame};
  Control cmd_winorbit{*this, "cmd_winorbit", Kind::Panel, &frm_function};
  Control cmd_wisp{*this, "cmd_wisp", Kind::Panel, &frm_function};
  Control cmd_external{*this, "cmd_external", Kind::Panel, &frm_function};

  // These five stand directly on the window. They have no frame as parent, so hiding or walking a
  // frame's children does not touch them.
  Control panel_mox{*this, "panel_mox", Kind::Panel};
  Control lbl_watchdog{*this, "lbl_watchdog", Kind::Panel};
  Control lbl_help{*this, "lbl_help", Kind::Panel};
  Control cmd_timer{*this, "cmd_timer", Kind::Panel};
  Control LBL_TIMER{*this, "LBL_TIMER", Kind::Label};

  // The status line under the layout: the latest notice the operator must know
  // of, the health of the line to the radio, and the way to every message.
  Control frm_status_line{*this, "frm_status_line", Kind::StatusLine};
  Control lbl_notice{*this, "lbl_notice", Kind::Label, &frm_status_line};
  Control lbl_link_health{*this, "lbl_link_health", Kind::Label, &frm_status_line};
  Control cmd_all_messages{*this, "cmd_all_messages", Kind::CommandButton, &frm_status_line};

  // Controls without a visible place.
  Control comm1{*this, "comm1", Kind::Component};
  Control IOPORT1{*this, "IOPORT1", Kind::Component};
  Control dlg_file_names{*this, "dlg_file_names", Kind::Component};
  // Window::children_of compares nothing but the parent, and the components and timers have none,
  // just like the outer frames. Code that draws the parentless controls must therefore leave these
  // out by their kind.
  Control Timer1{*this, "Timer1", Kind::Timer};
  Control Timer2{*this, "Timer2", Kind::Timer};
  Control Watchdog_timer{*this, "Watchdog_timer", Kind::Timer};

  // Menus, in order.
  Control menu_file{*this, "menu_file", Kind::Menu};
  // The parent pointer is what makes this an entry of a menu. Window::menus() picks the Menu
  // controls without a parent, which are the nine headings from menu_file to menu_help.
  Control options_save_current{*this, "options_save_current", Kind::Menu, &menu_file};
  Control options_save_mem{*this, "options_save_mem", Kind::Menu, &menu_file};
  Control options_save_sat{*this, "options_save_sat", Kind::Menu, &menu_file};
  Control file_exit{*this, "file_exit", Kind::Menu, &menu_file};

  Control menu_setup{*this, "menu_setup", Kind::Menu};
  Control setup_callsign{*this, "setup_callsign", Kind::Menu, &menu_setup};
  Control setup_utc_offset{*this, "setup_utc_offset", Kind::Menu, &menu_setup};
  Control setup_rig{*this, "setup_rig", Kind::Menu, &menu_setup};
  Control Setup_rx_converter{*this, "Setup_rx_converter", Kind::Menu, &menu_setup};
  Control setup_comm_port{*this, "setup_comm_port", Kind::Menu, &menu_setup};
  Control setup_watchdog{*this, "setup_watchdog", Kind::Menu, &menu_setup};
  Control setup_aqs{*this, "setup_aqs", Kind::Menu, &menu_setup};
  Control setup_antenna_parking{*this, "setup_antenna_parking", Kind::Menu, &menu_setup};
  Control setup_parallel_port{*this, "setup_parallel_port", Kind::Menu, &menu_setup};
  Control menu_setup_prio_freq_1{*this, "menu_setup_prio_freq_1", Kind::Menu, &menu_setup};
  Control menu_setup_prio_freq_2{*this, "menu_setup_prio_freq_2", Kind::Menu, &menu_setup};

  Control Menu_watchdog{*this, "Menu_watchdog", Kind::Menu};
  Control menu_watchdog_enable{*this, "menu_watchdog_enable", Kind::Menu, &Menu_watchdog};
  Control Menu_watchdog_disable{*this, "Menu_watchdog_disable", Kind::Menu, &Menu_watchdog};

  Control Menu_aqs{*this, "Menu_aqs", Kind::Menu};
  // The parent decides where an entry appears, not its prefix: this one and Setup_read_group_file
  // hang under Menu_aqs, while setup_aqs hangs under menu_setup.
  Control setup_aqs_read_callsign{*this, "setup_aqs_read_callsign", Kind::Menu, &Menu_aqs};
  Control Setup_read_group_file{*this, "Setup_read_group_file", Kind::Menu, &Menu_aqs};

  Control menu_cat{*this, "menu_cat", Kind::Menu};
  Control menu_cat_disable{*this, "menu_cat_disable", Kind::Menu, &menu_cat};
  Control menu_cat_enable{*this, "menu_cat_enable", Kind::Menu, &menu_cat};
  // A second on/off pair directly in the same menu as the first, so the four entries are two
  // separate choices and not one group of four.
  Control CAT_DUP_ON{*this, "CAT_DUP_ON", Kind::Menu, &menu_cat};
  Control CAT_DUP_OFF{*this, "CAT_DUP_OFF", Kind::Menu, &menu_cat};

  Control menu_s_meter{*this, "menu_s_meter", Kind::Menu};
  // This entry is itself a parent, which makes the menu three levels deep. Window::children_of
  // returns one level only: for menu_s_meter that is reading, logging and graph, and their enabled
  // and disabled entries need a further call for each.
  Control menu_s_meter_reading{*this, "menu_s_meter_reading", Kind::Menu, &menu_s_meter};
  Control menu_s_meter_enabled{*this, "menu_s_meter_enabled", Kind::Menu, &menu_s_meter_reading};
  Control menu_s_meter_disabled{*this, "menu_s_meter_disabled", Kind::Menu,
                                &menu_s_meter_reading};
  Control menu_s_meter_logging{*this, "menu_s_meter_logging", Kind::Menu, &menu_s_meter};
  Control menu_logging_enabled{*this, "menu_logging_enabled", Kind::Menu, &menu_s_meter_logging};
  Control Menu_logging_disabled{*this, "Menu_logging_disabled", Kind::Menu,
                                &menu_s_meter_logging};
  Control menu_graph{*this, "menu_graph", Kind::Menu, &menu_s_meter};
  Control menu_graph_enabled{*this, "menu_graph_enabled", Kind::Menu, &menu_graph};
  Control menu_graph_disabled{*this, "menu_graph_disabled", Kind::Menu, &menu_graph};

  Control menu_devices{*this, "menu_devices", Kind::Menu};
  Control options_show_keypad{*this, "options_show_keypad", Kind::Menu, &menu_devices};
  // Both an entry of menu_devices and the parent of the two entries after it.
  Control Options_antenna_control{*this, "Options_antenna_control", Kind::Menu, &menu_devices};
  Control options_start_tracker{*this, "options_start_tracker", Kind::Menu,
                                &Options_antenna_control};
  Control options_park_antennas{*this, "options_park_antennas", Kind::Menu,
                                &Options_antenna_control};
  // Back one level: its parent is menu_devices, although it follows the entries of
  // Options_antenna_control.
  Control menu_parallel_port{*this, "menu_parallel_port", Kind::Menu, &menu_devices};

  Control menu_maint{*this, "menu_maint", Kind::Menu};
  Control menu_maint_show{*this, "menu_maint_show", Kind::Menu, &menu_maint};
  Control menu_maint_hide{*this, "menu_maint_hide", Kind::Menu, &menu_maint};

  Control menu_help{*this, "menu_help", Kind::Menu};
  Control menu_help_about{*this, "menu_help_about", Kind::Menu, &menu_help};
  Control menu_help_docs{*this, "menu_help_docs", Kind::Menu, &menu_help};
  Control menu_help_author{*this, "menu_help_author", Kind::Menu, &menu_help};
};

}  // namespace kestrel::ui
