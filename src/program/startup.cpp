#include "program/startup.hpp"

#include "app/data_files.hpp"
#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/aqs.hpp"
#include "features/aqs_switch.hpp"
#include "features/ctcss.hpp"
#include "features/link_status.hpp"
#include "features/parallel_port.hpp"
#include "features/repeater.hpp"
#include "features/smeter_display.hpp"
#include "features/smeter_log.hpp"
#include "features/watchdog.hpp"
#include "links/winorbit.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/mode_buttons.hpp"
#include "program/start_file.hpp"
#include "radio/cat_link.hpp"
#include "storage/config.hpp"

namespace kestrel::program {

namespace {

void show_maintenance_menu_when_asked(app::Kestrel& k) {
  auto dbg = k.svc.env.get("FT736DBG");
  bool debug = dbg && *dbg == "TRUE";
  bool maintainer = k.st.callsign.substr(0, 6) == k.st.maintenance_callsign;
  if (debug || maintainer) k.frm_main.menu_maint.set_visible(true);
}

void reset_feature_states(app::Kestrel& k) {
  app::Station& st = k.st;
  st.winorbit_level = "L0";
  st.ctcss_tone_hz = 0;
  st.parport_byte = 0;
  st.scratch_index = 1;
  k.frm_main.lbl_scratchpad_index.set_caption("1");
  st.scratch_single.fill("Empty");
  st.scratch_rx.fill("Empty");
  st.scratch_tx.fill("Empty");
  st.smeter_logging = "FALSE";
}

void reset_radio_states(app::Kestrel& k) {
  app::Station& st = k.st;
  st.mox_on = "FALSE";
  st.aqs_on = "OFF";
  st.dsql_on = "OFF";
  st.split_on = "OFF";
  st.external_control = "OFF";
  st.afc_active = 0;
  st.afc_disc = 0;
  st.step_divisor = 200;
}

void open_cat_port(app::Kestrel& k) {
  platform::SerialPort& port = k.svc.serial;
  // Opening may end the program: the device is another KESTREL's, which the
  // platform has already said.
  const bool opened = port.open(k.st.comm_port);
  features::show_port_in_caption(k);
  if (opened || k.ended) return;
  app::message_box(k,
                   "Cannot open the serial port " + port.device() + ": " + port.error() +
                       "\n\nKESTREL runs on without a radio; frames are not sent. Check the port "
                       "in Setup, Comm Port, or start with --device PATH.");
}

}  // namespace

void check_decimal_point(app::Kestrel& k) {
  k.st.decimal_point_ok = k.svc.clock.decimal_separator() == '.' ? "TRUE" : "FALSE";
}

namespace {

void set_version_and_menus(app::Kestrel& k) {
  ui::MainWindow& m = k.frm_main;
  k.st.program_version = "V3.0 10/4/96";
  check_decimal_point(k);
  if (k.st.decimal_point_ok != "TRUE") {
    m.options_save_sat.set_visible(false);
    m.options_save_mem.set_visible(false);
  }
  show_maintenance_menu_when_asked(k);
}

void reset_states(app::Kestrel& k) {
  app::Station& st = k.st;
  reset_feature_states(k);
  radio::poll_pause(k);
  k.frm_diagnostic.lbl_antenna.set_text(app::signed_text(st.park_azimuth.as_number()) + "|" +
                                        app::signed_text(st.park_elevation.as_number()));
  reset_radio_states(k);
}

void reset_controls(app::Kestrel& k) {
  app::Station& st = k.st;
  ui::MainWindow& m = k.frm_main;
  m.frm_aqs_on_off.set_enabled(false);
  m.cmd_aqs.set_enabled(false);
  m.cmd_digital_squelch.set_enabled(false);
  st.tx_freq_mhz = st.rx_freq_mhz;
  st.ctcss_mode = "OFF";
  m.opt_offset_simplex.select();
  m.scr_m_tune.set_enabled(true);
  m.scr_s_tune.set_enabled(false);
  m.scr_s_tune.set_visible(false);
  st.freq_locked = 1;
  if (st.tx_freq_mhz > 0) st.uplink_at_sat = st.tx_freq_mhz;
  if (st.rx_freq_mhz > 0) st.downlink_at_sat = st.rx_freq_mhz;
}

void switch_cat_on(app::Kestrel& k) {
  app::Station& st = k.st;
  radio::cat_on(k);
  st.rx_mode = st.start_mode.as_text();
  st.wisp_control = "OFF";
  k.frm_diagnostic.timer_wisp.set_interval_ms(static_cast<int>(st.wisp_interval_ms.as_number()));
}

void put_radio_in_known_state(app::Kestrel& k) {
  app::Station& st = k.st;
  operating::leave_full_duplex(k);
  features::dsql_disable(k);
  features::aqs_disable(k);
  operating::send_rx_freq(k);
  operating::send_rx_mode(k);
  features::send_ctcss_mode(k);
  operating::hide_tx_mode(k);
  st.rpt_direction = "S";
  features::send_rpt_direction(k);
  st.rpt_offset_khz = 0;
  features::send_rpt_offset(k);
}

void set_menus_from_settings(app::Kestrel& k) {
  operating::set_band_availability(k);
  features::watchdog_menus_from_setting(k);
}

void load_aqs_data(app::Kestrel& k) {
  features::aqs_startup_load(k);
  k.st.aqs_msg_slot = 1;
}

}  // namespace

void initialise_station(app::Kestrel& k) {
  // A signal that ends the program while a step waits on the operator (a
  // message box) ends start-up there: no later step runs.
  using Step = void (*)(app::Kestrel&);
  static constexpr Step steps[] = {
      set_version_and_menus,    reset_states,         reset_controls,
      open_cat_port,            switch_cat_on,        put_radio_in_known_state,
      set_menus_from_settings,  load_aqs_data,        features::apply_smeter_polling,
      features::parport_startup, apply_start_file,
  };
  for (Step step : steps) {
    if (k.ended) return;
    step(k);
  }
}

void load_main_window(app::Kestrel& k) {
  k.frm_diagnostic.hide();
  // A save killed in mid-write leaves its temporary file; the old ft736.cfg is
  // whole beside it, so the leftover is only clutter.
  k.svc.files.remove_leftovers(storage::config_file_name);
  storage::load_configuration(k);
  if (k.ended) return;
  initialise_station(k);
  // The VFO Mode frame belongs to satellite operation; a start-up file that went
  // straight into it keeps the frame.
  if (k.st.full_duplex != "ON") k.frm_main.frm_locked_tuning.set_visible(false);
}

// Start-up queues its frames and is over in moments, so the splash is shown and
// hidden within one event: it never holds up the main window on the screen.
void start_program(app::Kestrel& k) {
  k.starting = true;
  k.frm_intro.show();
  k.frm_main.show();
  // Before any file is read: what follows may be refused for it.
  app::tell_who_can_write_the_data(k);
  load_main_window(k);
  k.frm_intro.hide();
  k.starting = false;
}

// The end of the program: what is still queued for the radio is dropped and
// CAT off goes last. While starting, CAT off goes only if CAT on went out: a
// radio never put under CAT control is left alone.
void end_program(app::Kestrel& k) {
  radio::cat_off_last(k, !k.starting || k.cat.cat_on_written);
  k.ended = true;
}

// The line to the radio is back after CAT on went out again: what the window
// shows goes to the radio in start-up's order, full duplex first because the
// radio takes the full-duplex frequency and mode frames only in satellite mode,
// then the frequencies, the modes, the tone and the shift (which also carries
// a split). Nothing in the window changes.
void resend_radio_state(app::Kestrel& k) {
  app::Station& st = k.st;
  const bool duplex = st.full_duplex == "ON";
  radio::send_frame(k, radio::frame(duplex ? radio::ft736::op::full_duplex_on
                                           : radio::ft736::op::full_duplex_off));
  operating::send_rx_freq(k);
  if (duplex) operating::send_tx_freq(k);
  operating::send_rx_mode(k);
  if (duplex) operating::send_tx_mode(k);
  if (st.ctcss_mode != "OFF" && st.ctcss_tone_hz != 0) features::send_ctcss_tone(k);
  features::send_ctcss_mode(k);
  features::send_rpt_direction(k);
  features::send_rpt_offset(k);
}

void close_main_window(app::Kestrel& k) {
  if (k.ended) return;
  end_program(k);
}

void exit_program(app::Kestrel& k) {
  if (k.ended) return;
  if (k.frm_main.opt_afc_winorbit.checked()) links::winorbit_stop(k);
  features::close_log_file(k);
  end_program(k);
}

void wire_startup(app::Kestrel& k) {
  k.frm_main.on_close = [&k] { close_main_window(k); };
  k.frm_main.file_exit.on_click = [&k] { exit_program(k); };
  k.hooks.exit_program = [&k] { exit_program(k); };
  k.hooks.radio_restored = [&k] { resend_radio_state(k); };
}

}  // namespace kestrel::program
