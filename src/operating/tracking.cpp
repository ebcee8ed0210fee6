#include "operating/tracking.hpp"

#include <cmath>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/repeater.hpp"
#include "operating/frequencies.hpp"
#include "operating/tuning.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::operating {

namespace {

using ui::Control;

bool split_on(const app::Kestrel& k) { return k.st.split_on == "ON"; }
bool winorbit_in_control(const app::Kestrel& k) { return k.st.winorbit_level == "L2"; }

void bars_to_zero(app::Kestrel& k) {
  k.frm_main.scr_m_tune.set_value(0);
  k.frm_main.scr_s_tune.set_value(0);
}

void references_from_radio(app::Kestrel& k) {
  k.st.uplink_at_sat = k.st.tx_freq_mhz;
  k.st.downlink_at_sat = k.st.rx_freq_mhz;
}

void show(Control& c, bool on) {
  c.set_enabled(on);
  c.set_visible(on);
}

// Norm and Rev differ only in their option and the sign of the uplink's share of
// a discriminator step.
void lock_locked(app::Kestrel& k, Control& option, double step_up_mhz) {
  auto& m = k.frm_main;
  option.select();
  k.st.afc_step_up_mhz = step_up_mhz;
  show(m.scr_s_tune, false);
  k.st.freq_locked = 1;
  references_from_radio(k);
  bars_to_zero(k);
  if (!winorbit_in_control(k)) show(m.frm_afc, true);
}

// A tuning step chosen by an AFC option. Selecting the step button runs its own
// action, which makes the present frequencies the references.
void afc_tuning_step(app::Kestrel& k, Control& option, double divisor) {
  k.st.step_divisor = divisor;
  option.select();
}

// The shift is carried in whole kHz, so split never tunes finer than 1 kHz.
void afc_step_for_split(app::Kestrel& k, Control& fine, double fine_divisor) {
  constexpr double one_khz_divisor = 1000;
  if (split_on(k) && fine_divisor > one_khz_divisor)
    afc_tuning_step(k, k.frm_main.opt_1khz, one_khz_divisor);
  else
    afc_tuning_step(k, fine, fine_divisor);
}

// One discriminator step: the downlink moves by afc_step_mhz (down when
// `direction` is -1), the uplink by its share scaled to its own frequency, and
// the result becomes the new reference pair.
void disc_step(app::Kestrel& k, int direction) {
  auto& st = k.st;
  st.rx_freq_mhz += direction * st.afc_step_mhz;
  operating::send_rx_freq(k);
  st.tx_freq_mhz -= direction * (st.tx_freq_mhz / st.rx_freq_mhz) * st.afc_step_up_mhz;
  operating::send_tx_freq(k);
  references_from_radio(k);
  bars_to_zero(k);
}

}  // namespace

double whole_khz(double khz) {
  // Doppler and tuning arrive as MHz sums whose last binary digit is noise
  // (2 × 1000 × 0.00125 is 2.5000000000000004); anything below a millihertz is
  // that noise, not a value, and must not push a half away from the even kHz.
  const double snapped = std::round(khz * 1e6) / 1e6;
  return std::nearbyint(snapped);
}

void lock_normal(app::Kestrel& k) { lock_locked(k, k.frm_main.opt_locked, k.st.afc_step_mhz); }

void lock_reverse(app::Kestrel& k) {
  lock_locked(k, k.frm_main.opt_tuning_locked_rev, -k.st.afc_step_mhz);
}

void unlock_tuning(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.opt_unlocked.select();
  show(m.scr_s_tune, true);
  k.st.freq_locked = 0;
  references_from_radio(k);
  bars_to_zero(k);
  // No AFC while the uplink is tuned on its own.
  if (!winorbit_in_control(k)) show(m.frm_afc, false);
}

void afc_off(app::Kestrel& k) {
  auto& m = k.frm_main;
  auto& st = k.st;
  // The radio frequencies carry WinOrbit's doppler while it tracks; the
  // references are the satellite's own and stay.
  const bool tracked = k.dde_links.winorbit_tracking;
  // A level-2 link is WinOrbit in control: AFC OFF does not end it.
  if (!winorbit_in_control(k) && k.hooks.winorbit_stop) k.hooks.winorbit_stop();
  app::show_help(k, "");
  m.OPT_AFC_OFF.select();
  if (!tracked) {
    if (st.rx_freq_mhz > 0) st.downlink_at_sat = st.rx_freq_mhz;
    if (st.tx_freq_mhz > 0) st.uplink_at_sat = st.tx_freq_mhz;
  }
  bars_to_zero(k);
  m.scr_m_tune.set_enabled(true);
  if (split_on(k)) m.scr_s_tune.set_enabled(true);
  st.afc_active = 0;
  st.afc_disc = 0;
  show(m.opt_unlocked, true);
  hide_freq_at_sat(k);
}

void afc_manual(app::Kestrel& k) {
  auto& m = k.frm_main;
  auto& st = k.st;
  m.OPT_AFC_ON.select();
  st.afc_active = 1;
  st.afc_disc = 0;
  // FM tolerates a coarser hand; the sideband modes need 100 Hz.
  if (st.rx_mode == "FM")
    afc_step_for_split(k, m.opt_500_hz, 2000);
  else
    afc_step_for_split(k, m.Opt_100_hz, 10000);
  m.scr_s_tune.set_enabled(false);
  show(m.opt_unlocked, false);
  if (st.tx_freq_mhz > 0) st.uplink_at_sat = st.tx_freq_mhz;
  if (st.rx_freq_mhz > 0) st.downlink_at_sat = st.rx_freq_mhz;
  m.scr_m_tune.set_enabled(true);
}

void afc_disc_select(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.OPT_AFC_AUTO.select();
  k.st.afc_active = 1;
  k.st.afc_disc = 1;
  // The discriminator does the tuning.
  m.scr_m_tune.set_enabled(false);
  afc_step_for_split(k, m.opt_500_hz, 2000);
  show(m.opt_unlocked, false);
}

void afc_winorbit_select(app::Kestrel& k) {
  k.st.winorbit_level = "L1";
  k.frm_main.opt_afc_winorbit.select();
}

void disc_afc_correct(app::Kestrel& k, std::uint8_t meter) {
  const auto& st = k.st;
  // Only with a signal to centre on, and never on the transmitter's own reading.
  if (st.afc_disc != 1 || st.squelch_byte == 0 || st.mox_on != "FALSE") return;
  if (meter < st.meter_hyst_low.as_number()) disc_step(k, +1);
  if (meter > st.meter_hyst_high.as_number()) disc_step(k, -1);
}

void doppler_update(app::Kestrel& k) {
  auto& st = k.st;
  auto& diag = k.frm_diagnostic;
  // No correction while the satellite is at or below the horizon.
  if (app::leading_number(diag.txt_winorbit_el.text()) <= 0) return;
  // At level 2 the set-up comes with WinOrbit's mode information: until one has
  // put the radio in full duplex there is no satellite to correct, only the
  // terrestrial frequency.
  if (winorbit_in_control(k) && st.full_duplex != "ON") return;
  // The tracker's frequencies replace its own older ones still waiting to go out.
  radio::TrackerUpdate update(k);
  st.doppler_mhz = app::leading_number(diag.txt_winorbit_doppler.text()) / 1000000.0;

  const double previous_tx = st.tx_freq_mhz;
  st.rx_freq_mhz = st.downlink_at_sat + st.doppler_mhz;
  operating::send_rx_freq(k);
  k.frm_main.txt_downlink_at_bird.set_text(app::freq_text(st.downlink_at_sat));
  if (st.full_duplex == "ON") {
    // The uplink's doppler is the downlink's scaled to the uplink frequency, the
    // other way round.
    st.tx_freq_mhz = st.uplink_at_sat - (previous_tx / st.rx_freq_mhz) * st.doppler_mhz;
    operating::send_tx_freq(k);
    k.frm_main.txt_uplink_at_bird.set_text(app::freq_text(st.uplink_at_sat));
  }
  if (split_on(k)) {
    // A same-band satellite worked in split: uplink and downlink move by nearly
    // equal and opposite amounts, so the shift between them moves by twice the doppler.
    st.split_khz = st.tx_shift_khz + whole_khz(-2 * st.doppler_mhz * 1000);
    features::apply_split(k);
  }
}

void show_references(app::Kestrel& k) {
  k.frm_main.txt_downlink_at_bird.set_text(app::freq_text(k.st.downlink_at_sat));
  k.frm_main.txt_uplink_at_bird.set_text(app::freq_text(k.st.uplink_at_sat));
}

void hide_freq_at_sat(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.frm_at_bird.set_visible(false);
  m.txt_uplink_at_bird.set_text("Unknown");
  m.txt_downlink_at_bird.set_text("Unknown");
}

void lock_controls_for_remote(app::Kestrel& k) {
  auto& m = k.frm_main;
  const auto& st = k.st;
  m.cmd_timer.set_enabled(false);
  // The source in control keeps its button, so that it can still be switched off.
  if (st.wisp_control != "ON") m.cmd_wisp.set_enabled(false);
  if (st.winorbit_level != "L2") m.cmd_winorbit.set_enabled(false);
  if (st.external_control != "ON") m.cmd_external.set_enabled(false);
  for (Control* c : {&m.frm_afc, &m.frm_locked_tuning, &m.scr_m_tune, &m.scr_s_tune,
                     &m.frm_freq_step, &m.frm_freq_save})
    c->set_visible(false);
}

void release_controls(app::Kestrel& k) {
  auto& m = k.frm_main;
  for (Control* c : {&m.frm_afc, &m.frm_locked_tuning, &m.scr_m_tune}) c->set_visible(true);
  if (m.opt_unlocked.checked()) m.scr_s_tune.set_visible(true);
  for (Control* c : {&m.cmd_timer, &m.cmd_wisp, &m.cmd_winorbit, &m.cmd_external})
    c->set_enabled(true);
  m.frm_freq_step.set_visible(true);
  m.frm_freq_save.set_visible(true);
  reset_tuning_references(k);
}

void wire_tracking(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.opt_locked.on_click = [&k] { lock_normal(k); };
  m.opt_tuning_locked_rev.on_click = [&k] { lock_reverse(k); };
  m.opt_unlocked.on_click = [&k] { unlock_tuning(k); };
  m.OPT_AFC_OFF.on_click = [&k] { afc_off(k); };
  m.OPT_AFC_ON.on_click = [&k] { afc_manual(k); };
  m.OPT_AFC_AUTO.on_click = [&k] { afc_disc_select(k); };
  k.hooks.disc_afc_correct = [&k](std::uint8_t meter) { disc_afc_correct(k, meter); };
}

}  // namespace kestrel::operating
