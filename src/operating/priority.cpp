#include "operating/priority.hpp"

#include "operating/arrangements.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/quick_tune.hpp"

namespace kestrel::operating {

void prio_recall(app::Kestrel& k, int channel) {
  auto& st = k.st;
  const bool first = channel == 1;
  const double freq = first ? st.prio1_freq_mhz : st.prio2_freq_mhz;
  // The mode goes out as it was typed in the Setup dialog; the mode sending
  // reports a word the radio does not know and falls back to FM.
  const std::string mode = (first ? st.prio1_mode : st.prio2_mode).as_text();

  normal_operation(k);
  tune_receive(k, freq);
  st.rx_mode = mode;
  operating::send_rx_mode(k);
}

void wire_priority(app::Kestrel& k) {
  auto& prio = k.frm_main.cmd_prio;
  // The operator's double click delivers its click first: channel 1 goes out
  // before channel 2.
  prio.on_click = [&k] { prio_recall(k, 1); };
  prio.on_double_click = [&k] { prio_recall(k, 2); };
}

}  // namespace kestrel::operating
