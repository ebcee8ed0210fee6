#include "operating/frequencies.hpp"

#include "app/text.hpp"
#include "radio/cat_link.hpp"
#include "radio/frequency.hpp"

namespace kestrel::operating {

namespace {

namespace ft736 = radio::ft736;

// The band button that matches a receive frequency, or none below 50 MHz.
ui::Control* band_option_for(app::Kestrel& k, double mhz) {
  const std::optional<ft736::Band> band = ft736::band_of(mhz);
  return band ? &band_button(k, *band) : nullptr;
}

void show_rx_freq(app::Kestrel& k) {
  k.frm_main.txt_recieve.set_caption(app::freq_text(k.st.rx_freq_mhz));
}

// rx_freq_mhz as it stands, shown and sent.
void show_and_send_rx_freq(app::Kestrel& k) {
  show_rx_freq(k);
  radio::send_rx_freq_frame(k);
}

// A band button's action up to the frame: the band's stored frequency becomes
// the receive frequency and the tuning reference. The reference is set before
// the bar returns to 0, so the frame the bar's own action sends already carries
// the new band's frequency. 13 cm is received through the converter, always
// from the bottom of the band.
void tune_to_band(app::Kestrel& k, const BandButton& band) {
  auto& st = k.st;
  k.frm_main.txt_status.set_caption("");
  const ft736::BandFacts& facts = ft736::facts_of(band.band);
  const bool converter = ft736::through_converter(facts);
  st.rx_conv_on = converter ? "ON" : "OFF";
  st.downlink_at_sat = converter ? static_cast<double>(facts.low_hz) / 1e6
                                 : st.band_freq[static_cast<std::size_t>(band.slot)];
  st.rx_freq_mhz = st.downlink_at_sat;
  k.frm_main.scr_m_tune.set_value(0);
}

void band_clicked(app::Kestrel& k, const BandButton& band) {
  tune_to_band(k, band);
  // A band being brought in line by send_rx_freq has its frequency sent there.
  if (!k.features.bands.alignment_running) send_rx_freq(k);
}

// Selects the band button of rx_freq_mhz when another band is selected. Its
// action tunes to the band's stored frequency, which is shown and sent; then the
// requested frequency is put back for the caller to send.
void bring_band_in_line(app::Kestrel& k) {
  // The tuning bar's action sends from inside the band's action: that frequency
  // is not brought in line again, so that band frequencies stored outside their
  // own band cannot pull bands in without end.
  if (k.features.bands.alignment_running) return;
  ui::Control* band = band_option_for(k, k.st.rx_freq_mhz);
  if (!band || band->checked()) return;
  const double requested = k.st.rx_freq_mhz;
  k.features.bands.alignment_running = true;
  band->select();
  k.features.bands.alignment_running = false;
  show_and_send_rx_freq(k);
  k.st.rx_freq_mhz = requested;
}

}  // namespace

void send_rx_freq(app::Kestrel& k) {
  if (k.st.full_duplex == "OFF") bring_band_in_line(k);
  show_and_send_rx_freq(k);
}

void send_tx_freq(app::Kestrel& k) {
  radio::poll_pause(k);
  if (k.st.split_on == "OFF") show_tx_freq(k);
  radio::send_tx_freq_frame(k);
  radio::poll_resume(k);
}

void show_tx_freq(app::Kestrel& k) {
  k.frm_main.txt_Transmit.set_caption(app::freq_text(k.st.tx_freq_mhz));
}

void select_band_option(app::Kestrel& k) {
  if (ui::Control* band = band_option_for(k, k.st.rx_freq_mhz)) band->select();
}

void set_band_availability(app::Kestrel& k) {
  // 13 cm depends on the converter, not on a module: the converter settings offer it.
  for (const ft736::BandFacts& b : ft736::bands) {
    if (ft736::through_converter(b)) continue;
    ui::Control& button = band_button(k, b.band);
    const bool installed = radio::band_fitted(k, b.band);
    button.set_enabled(installed);
    button.set_strike_through(!installed);
  }
}

void wire_bands(app::Kestrel& k) {
  for (const BandButton& band : band_buttons)
    (k.frm_main.*band.button).on_click = [&k, &band] { band_clicked(k, band); };
  k.hooks.modules_changed = [&k] { set_band_availability(k); };
}

ui::Control& band_button(app::Kestrel& k, ft736::Band band) {
  for (const BandButton& b : band_buttons)
    if (b.band == band) return k.frm_main.*b.button;
  return k.frm_main.opt_2m;
}

std::optional<std::size_t> band_slot(ft736::Band band) {
  for (const BandButton& b : band_buttons)
    if (b.band == band && b.slot >= 0) return static_cast<std::size_t>(b.slot);
  return std::nullopt;
}

}  // namespace kestrel::operating
