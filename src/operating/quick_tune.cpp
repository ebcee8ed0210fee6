#include "operating/quick_tune.hpp"

#include "operating/frequencies.hpp"

namespace kestrel::operating {

namespace {

void tune(app::Kestrel& k, double mhz, double& freq, double& reference, ui::Control& bar,
          void (*send)(app::Kestrel&)) {
  // The reference first: bringing the bar back to 0 tunes to the reference, and
  // that must already be the new frequency, not the one being left.
  freq = reference = mhz;
  bar.set_value(0);
  send(k);
  // A receive frequency in another band goes through that band's button, which
  // moves the reference to the band's stored frequency; it is put right here.
  reference = freq;
}

}  // namespace

void tune_receive(app::Kestrel& k, double mhz) {
  tune(k, mhz, k.st.rx_freq_mhz, k.st.downlink_at_sat, k.frm_main.scr_m_tune,
       operating::send_rx_freq);
}

void tune_transmit(app::Kestrel& k, double mhz) {
  tune(k, mhz, k.st.tx_freq_mhz, k.st.uplink_at_sat, k.frm_main.scr_s_tune,
       operating::send_tx_freq);
}

}  // namespace kestrel::operating
