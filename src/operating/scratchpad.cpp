#include "operating/scratchpad.hpp"

#include <string>

#include "app/text.hpp"
#include "operating/frequencies.hpp"
#include "operating/quick_tune.hpp"

namespace kestrel::operating {

namespace {

constexpr int first_position = 1;
constexpr int last_position = 10;

bool full_duplex(const app::Kestrel& k) { return k.st.full_duplex == "ON"; }

std::size_t slot(const app::Kestrel& k) { return static_cast<std::size_t>(k.st.scratch_index); }

// A position never saved holds "Empty" (or nothing before start-up filled it).
bool holds_frequency(const std::string& entry) { return !entry.empty() && entry != scratch_empty; }

// The stored text of the current position as it was stored: the receive entry
// of the pair in full duplex, the single entry otherwise.
void show_stored(app::Kestrel& k) {
  const auto& entries = full_duplex(k) ? k.st.scratch_rx : k.st.scratch_single;
  k.frm_main.lbl_mem_disp.set_caption(entries[slot(k)]);
}

void recall_single(app::Kestrel& k) {
  const std::string& entry = k.st.scratch_single[slot(k)];
  if (!holds_frequency(entry)) return;
  tune_receive(k, app::leading_number(entry));
}

void recall_pair(app::Kestrel& k) {
  auto& st = k.st;
  const std::string& rx_entry = st.scratch_rx[slot(k)];
  if (!holds_frequency(rx_entry)) return;
  st.rx_freq_mhz = st.downlink_at_sat = app::leading_number(rx_entry);
  st.tx_freq_mhz = st.uplink_at_sat = app::leading_number(st.scratch_tx[slot(k)]);
  k.frm_main.scr_m_tune.set_value(0);
  k.frm_main.scr_s_tune.set_value(0);
  operating::send_rx_freq(k);
  operating::send_tx_freq(k);
}

}  // namespace

void scratch_save(app::Kestrel& k) {
  auto& st = k.st;
  k.frm_main.lbl_mem_disp.set_caption(app::freq_text(st.rx_freq_mhz));
  if (full_duplex(k)) {
    st.scratch_rx[slot(k)] = app::shortest(st.rx_freq_mhz);
    st.scratch_tx[slot(k)] = app::shortest(st.tx_freq_mhz);
  } else {
    st.scratch_single[slot(k)] = app::shortest(st.rx_freq_mhz);
  }
}

void scratch_recall(app::Kestrel& k) {
  if (full_duplex(k))
    recall_pair(k);
  else
    recall_single(k);
}

void scratch_select(app::Kestrel& k, int position) {
  if (position > last_position) position = first_position;
  if (position < first_position) position = last_position;
  k.st.scratch_index = position;
  k.frm_main.lbl_scratchpad_index.set_caption(std::to_string(position));
  show_stored(k);
  // The spin button stays on the position, so its next step starts from there.
  k.frm_main.spin_scratchpad_index.set_value(position);
}

void wire_scratchpad(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_sav.on_click = [&k] { scratch_save(k); };
  m.cmd_recall.on_click = [&k] { scratch_recall(k); };
  // One step past either end is a position of the spin button too, so that the
  // step is seen and wrapped to the other end.
  auto& spin = m.spin_scratchpad_index;
  spin.set_range(first_position - 1, last_position + 1);
  spin.set_value(k.st.scratch_index);
  spin.on_change = [&k] { scratch_select(k, k.frm_main.spin_scratchpad_index.value()); };
}

}  // namespace kestrel::operating
