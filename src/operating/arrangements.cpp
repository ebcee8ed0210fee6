#include "operating/arrangements.hpp"

#include "features/aqs_switch.hpp"
#include "features/repeater.hpp"
#include "operating/frequencies.hpp"
#include "operating/keypad.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/tracking.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::operating {

namespace {

// The scratchpad entry in use, shown under the frequency while terrestrial.
void show_scratch_entry(app::Kestrel& k) {
  const auto& entries = k.st.scratch_single;
  std::size_t i = static_cast<std::size_t>(k.st.scratch_index);
  // The signed test comes first because a negative index has already turned into a huge unsigned
  // one in i. An empty list fails the size test and shows nothing.
  k.frm_main.lbl_mem_disp.set_caption(k.st.scratch_index >= 0 && i < entries.size() ? entries[i]
                                                                                    : "");
}

// Only switches on. In another mode, or with CTCSS in use, the two buttons satellite_operation
// disabled stay disabled.
void enable_aqs_controls_for_fm(app::Kestrel& k) {
  auto& m = k.frm_main;
  if (k.st.ctcss_mode == "OFF" && (k.st.rx_mode == "FM" || k.st.rx_mode == "FMN")) {
    m.frm_aqs_on_off.set_enabled(true);
    m.cmd_aqs.set_enabled(true);
    m.cmd_digital_squelch.set_enabled(true);
  }
}

// A value that was never saved leaves the present one standing, and so does an empty mode, which
// could not be sent to the radio.
void restore_saved_terrestrial(app::Kestrel& k) {
  auto& saved = k.st.saved_terrestrial;
  if (saved.rx_mode && !saved.rx_mode->empty()) k.st.rx_mode = *saved.rx_mode;
  if (saved.afc_step_mhz) k.st.afc_step_mhz = *saved.afc_step_mhz;
  if (saved.rx_freq_mhz) k.st.rx_freq_mhz = *saved.rx_freq_mhz;
  saved.m_tune_position = 0;
}

}  // namespace

void normal_operation(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_prio.set_enabled(true);
  if (k.st.split_on == "ON") features::split_disable(k);
  if (k.st.wisp_control == "ON" && k.hooks.wisp_stop) k.hooks.wisp_stop();
  // Whatever the level: a link opened by the external interface is at level 0.
  if (k.hooks.winorbit_stop) k.hooks.winorbit_stop();
  m.options_save_mem.set_enabled(true);
  m.options_save_sat.set_enabled(false);
  m.cmd_normal.set_back_colour(ui::colour::green);
  restore_terrestrial(k);
  m.scr_m_tune.set_enabled(true);
  lock_normal(k);
  k.st.split_on = "OFF";
  m.frm_aqs_on_off.set_visible(true);
  enable_aqs_controls_for_fm(k);
  m.cmd_split.set_enabled(true);
}

void restore_terrestrial(app::Kestrel& k) {
  auto& m = k.frm_main;
  k.st.sat_name.clear();
  k.st.wisp_last_sat.clear();
  m.txt_status.set_caption("");
  m.cmd_sat_mode.set_back_colour(ui::colour::light_grey);
  leave_full_duplex(k);
  operating::hide_tx_mode(k);

  m.frm_afc.set_caption("AFC");
  m.OPT_AFC_ON.set_enabled(false);
  m.OPT_AFC_ON.set_visible(false);
  m.OPT_AFC_OFF.select();

  m.frm_at_bird.set_visible(false);
  m.frm_rpt_offset.set_visible(true);
  k.st.afc_active = 0;
  k.st.afc_disc = 0;
  m.frm_band.set_visible(true);
  m.cmd_sat_mode.set_enabled(true);
  m.cmd_repeater.set_enabled(true);
  // A running event timer shows its label and keeps the timer button locked.
  m.cmd_timer.set_enabled(!m.LBL_TIMER.visible());

  m.scr_s_tune.set_enabled(false);
  m.txt_status.set_caption("");
  m.frm_locked_tuning.set_visible(false);
  k.st.freq_locked = 1;

  restore_saved_terrestrial(k);
  show_scratch_entry(k);
  operating::send_rx_mode(k);
  operating::send_rx_freq(k);
}

void satellite_operation(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_prio.set_enabled(false);
  m.cmd_sat_mode.set_back_colour(ui::colour::green);
  m.cmd_normal.set_back_colour(ui::colour::light_grey);

  features::aqs_disable(k);
  m.frm_aqs_on_off.set_visible(false);
  m.cmd_aqs.set_enabled(false);
  m.cmd_digital_squelch.set_enabled(false);

  m.lbl_mem_disp.set_caption("");
  m.frm_rpt_offset.set_visible(false);
  m.frm_at_bird.set_visible(false);
  m.txt_uplink_at_bird.set_text("Unknown");
  m.txt_downlink_at_bird.set_text("Unknown");

  m.frm_locked_tuning.set_visible(true);
  operating::show_tx_mode(k);

  m.cmd_repeater.set_enabled(false);
  m.cmd_timer.set_enabled(true);
  m.cmd_split.set_enabled(false);
  m.frm_band.set_visible(false);
  m.txt_status.set_visible(true);
}

void leave_full_duplex(app::Kestrel& k) {
  auto& m = k.frm_main;
  show_scratch_entry(k);
  keypad_set_target(k, "RX");
  m.frm_uplink.set_caption("Uplink Frequency");
  m.frm_freq_disp.set_caption("Recieve Frequency");
  m.txt_status.set_caption("");
  k.st.full_duplex = "OFF";
  m.txt_Transmit.set_visible(false);
  m.frm_uplink.set_visible(false);
  radio::send_frame(k, radio::frame(radio::ft736::op::full_duplex_off));
}

void enter_full_duplex(app::Kestrel& k) {
  auto& m = k.frm_main;
  // Only the way in from terrestrial operation saves: a further selection while
  // in full duplex must not make the satellite the place normal operation returns to.
  if (k.st.full_duplex != "ON") {
    // These are read as the terrestrial settings, so the satellite's values must not be in k.st
    // yet when this is called. Coming from 144.3, the first satellite saves 144.3; a second one
    // chosen while full duplex is on leaves that 144.3 in place.
    auto& saved = k.st.saved_terrestrial;
    saved.rx_freq_mhz = k.st.rx_freq_mhz;
    saved.rx_mode = k.st.rx_mode;
    saved.afc_active = k.st.afc_active;
    saved.afc_disc = k.st.afc_disc;
    saved.afc_step_mhz = k.st.afc_step_mhz;
  }

  m.frm_uplink.set_caption("Uplink Frequency");
  m.frm_freq_disp.set_caption("Downlink Frequency");
  m.options_save_mem.set_enabled(false);
  m.options_save_sat.set_enabled(true);
  m.frm_ctcss.set_visible(false);
  m.frm_rpt_offset.set_visible(false);
  m.frm_afc.set_caption("FDT (L1)");
  // At "L2" the frame is left as it is, shown or hidden, because WinOrbit is in control there.
  if (k.st.winorbit_level != "L2") m.frm_afc.set_visible(true);
  m.OPT_AFC_ON.set_visible(true);
  m.OPT_AFC_ON.set_enabled(true);
  k.st.full_duplex = "ON";
  m.frm_uplink.set_visible(true);
  m.txt_Transmit.set_visible(true);
  radio::send_frame(k, radio::frame(radio::ft736::op::full_duplex_on));
}

void wire_arrangements(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_normal.on_click = [&k] {
    // Must come before normal_operation: restore_terrestrial enables the timer button only when
    // this label is hidden.
    k.frm_main.LBL_TIMER.set_visible(false);
    normal_operation(k);
  };
  m.cmd_sat_mode.on_click = [&k] {
    k.frm_main.cmd_sat_mode.set_back_colour(ui::colour::green);
    satellite_operation(k);
    // Full duplex is still as it was at this point; satellite_operation has changed only the
    // arrangement around it.
    k.Frm_sat_setup.show();
  };
}

}  // namespace kestrel::operating
