#include "operating/tuning.hpp"

#include <cmath>

#include "app/text.hpp"
#include "features/repeater.hpp"
#include "operating/frequencies.hpp"
#include "operating/tracking.hpp"

namespace kestrel::operating {

namespace {

using ui::Control;
using ui::MainWindow;

struct Step {
  Control MainWindow::*button;
  double divisor;  // tuning steps per MHz
};

constexpr Step steps[] = {
    {&MainWindow::opt_10_hz, 100000}, {&MainWindow::Opt_100_hz, 10000},
    {&MainWindow::opt_200_hz, 5000},  {&MainWindow::opt_500_hz, 2000},
    {&MainWindow::opt_1khz, 1000},    {&MainWindow::opt_5khz, 200},
    {&MainWindow::opt_10khz, 100},    {&MainWindow::opt_100khz, 10},
};

bool reversed(app::Kestrel& k) { return k.frm_main.opt_tuning_locked_rev.checked(); }
bool winorbit_doppler(app::Kestrel& k) { return k.frm_main.opt_afc_winorbit.checked(); }
bool split_on(app::Kestrel& k) { return k.st.split_on == "ON"; }

// In split the transmit side reaches the radio as a repeater shift, in whole kHz.
void split_from_tx(app::Kestrel& k) {
  k.st.split_khz = std::round(1000 * (k.st.tx_freq_mhz - k.st.rx_freq_mhz));
  features::apply_split(k);
}

// Main tuning with an AFC option other than OFF selected.
void m_tune_with_afc(app::Kestrel& k, double d) {
  auto& st = k.st;
  if (winorbit_doppler(k)) {
    // The move goes into the references; WinOrbit's doppler rides on top.
    st.downlink_at_sat += d;
    st.rx_freq_mhz = st.downlink_at_sat + st.doppler_mhz;
    st.uplink_at_sat += reversed(k) ? -d : d;
    st.tx_freq_mhz = st.uplink_at_sat - (st.uplink_at_sat / st.downlink_at_sat) * st.doppler_mhz;
    operating::send_tx_freq(k);
    show_references(k);
    k.frm_main.scr_m_tune.set_value(0);
    operating::send_rx_freq(k);
  } else {
    st.rx_freq_mhz = st.downlink_at_sat + d;
    operating::send_rx_freq(k);
  }
  if (!split_on(k) && (k.frm_main.OPT_AFC_ON.checked() || k.frm_main.OPT_AFC_AUTO.checked())) {
    // Manual doppler: the uplink moves the other way, scaled to its own frequency.
    st.tx_freq_mhz = st.uplink_at_sat - (st.uplink_at_sat / st.downlink_at_sat) * d;
    operating::send_tx_freq(k);
  }
  if (split_on(k)) {
    // In split the uplink is the shift: downlink and uplink move apart by twice the move.
    st.split_khz = whole_khz(st.tx_shift_khz - 2000 * d);
    features::apply_split(k);
  }
}

void m_tune_changed(app::Kestrel& k) {
  auto& st = k.st;
  double d = k.frm_main.scr_m_tune.value() / st.step_divisor;
  if (st.afc_active != 0) return m_tune_with_afc(k, d);
  st.rx_freq_mhz = st.downlink_at_sat + d;
  operating::send_rx_freq(k);
  if (st.full_duplex != "ON") {
    if (split_on(k)) split_from_tx(k);
    return;
  }
  if (st.freq_locked == 1) {
    st.tx_freq_mhz = reversed(k) ? st.uplink_at_sat - d : st.uplink_at_sat + d;
    operating::send_tx_freq(k);
  }
}

void s_tune_changed(app::Kestrel& k) {
  auto& st = k.st;
  st.tx_freq_mhz = st.uplink_at_sat + k.frm_main.scr_s_tune.value() / st.step_divisor;
  if (!split_on(k))
    operating::send_tx_freq(k);
  else
    split_from_tx(k);
}

void step_clicked(app::Kestrel& k, const Step& step) {
  (k.frm_main.*step.button).select();
  k.st.step_divisor = step.divisor;
  reset_tuning_references(k);
}

}  // namespace

void reset_tuning_references(app::Kestrel& k) {
  if (!winorbit_doppler(k)) {
    k.st.downlink_at_sat = k.st.rx_freq_mhz;
    k.st.uplink_at_sat = k.st.tx_freq_mhz;
  }
  k.frm_main.scr_m_tune.set_value(0);
  k.frm_main.scr_s_tune.set_value(0);
}

void wire_tuning(app::Kestrel& k) {
  auto& m = k.frm_main;
  for (const Step& step : steps) (m.*step.button).on_click = [&k, &step] { step_clicked(k, step); };
  m.scr_m_tune.on_change = [&k] { m_tune_changed(k); };
  m.scr_s_tune.on_change = [&k] { s_tune_changed(k); };
  // The transmit display is refreshed from the state whenever it may have been
  // drawn over: when the transmit bar takes the focus and when the window is shown.
  m.scr_s_tune.on_got_focus = [&k] { operating::show_tx_freq(k); };
  m.on_show = [&k, shown = m.on_show] {
    if (shown) shown();
    operating::show_tx_freq(k);
  };
}

}  // namespace kestrel::operating
