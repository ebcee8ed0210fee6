#include "links/external.hpp"

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/repeater.hpp"
#include "links/winorbit.hpp"
#include "links/wisp.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/memory_recall.hpp"
#include "operating/priority.hpp"
#include "operating/selection.hpp"
#include "radio/cat_link.hpp"
#include "radio/frequency.hpp"
#include "storage/memory.hpp"

namespace kestrel::links {

namespace {

bool external_on(const app::Kestrel& k) { return k.st.external_control == "ON"; }
bool in_full_duplex(const app::Kestrel& k) { return k.st.full_duplex == "ON"; }

// After a command the client reads the busy and meter values: their replies
// refresh txt_busy_value and txt_meter_value.
void query_status(app::Kestrel& k) {
  radio::query_squelch(k);
  radio::query_smeter(k);
}

void act_on_function(app::Kestrel& k, double code) {
  if (code == 0) return operating::normal_operation(k);
  if (code == 1) return operating::satellite_operation(k);
  if (code == 3) return features::split_enable(k);
  if (code == 30) return features::split_disable(k);
  // WinOrbit tracking at level 0: the name is poked as at level 1, but the
  // "Winorb" option stays as it is.
  if (code == 4) return winorbit_start(k);
  if (code == 40) return winorbit_stop(k);
  if (code == 5) return wisp_start(k);
  if (code == 50) return wisp_stop(k);
  if (code == 7) return external_start(k);
  if (code == 70) return external_stop(k);
  if (code == 200) return operating::prio_recall(k, 1);
  if (code == 250) return operating::prio_recall(k, 2);
  if (code == 1000) {
    if (k.hooks.exit_program) k.hooks.exit_program();
    return;
  }
  // 2, 6 and every other number: the release was all.
}

}  // namespace

void external_toggle(app::Kestrel& k) {
  if (!external_on(k))
    external_start(k);
  else
    external_stop(k);
}

void external_start(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_timer.set_enabled(false);
  m.cmd_winorbit.set_enabled(false);
  m.cmd_wisp.set_enabled(false);
  m.cmd_external.set_back_colour(ui::colour::orange);
  m.txt_status.set_caption("External");
  k.st.external_control = "ON";
}

void external_stop(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_external.set_back_colour(ui::colour::light_grey);
  k.st.external_control = "OFF";
  m.txt_status.set_caption("");
  // The timer button stays locked until the operating mode is next switched.
  m.cmd_winorbit.set_enabled(true);
  m.cmd_wisp.set_enabled(true);
}

void release_outside_control(app::Kestrel& k) {
  auto& st = k.st;
  if (st.wisp_control != "OFF") wisp_stop(k);
  // Tracking started by function 4 runs at level 0 and is released all the same.
  if (st.winorbit_level != "L0" || k.dde_links.winorbit_tracking) winorbit_stop(k);
  if (st.external_control != "OFF") external_stop(k);
  if (st.split_on != "OFF") features::split_disable(k);
}

void external_function(app::Kestrel& k) {
  const std::string& text = k.frm_diagnostic.txt_ext_funct_ctrl.text();
  if (!app::is_number(text)) return;
  const double code = app::leading_number(text);
  release_outside_control(k);
  act_on_function(k, code);
}

void external_frequency(app::Kestrel& k) {
  const std::string& text = k.frm_diagnostic.txt_ext_freq.text();
  if (!external_on(k) || !app::is_number(text)) return;
  const double mhz = app::leading_number(text);
  // Checked before anything goes out: a frequency outside the installed bands
  // must change neither the arrangement nor the band, and the record keeps what
  // the radio really has. It goes out in terrestrial operation, where its band
  // decides whether the converter carries it.
  if (std::optional<std::string> why =
          radio::receive_refusal(k, mhz, radio::band_needs_converter(mhz))) {
    radio::tell_refusal(k, "Receive frequency", *why);
    return;
  }
  if (in_full_duplex(k)) operating::normal_operation(k);
  k.st.rx_freq_mhz = mhz;
  operating::send_rx_freq(k);
  query_status(k);
}

void external_memory(app::Kestrel& k) {
  if (!external_on(k)) return;
  k.st.mem_selection = k.frm_diagnostic.txt_ext_mem_sel.text();
  // A memory that cannot be recalled leaves the arrangement as it is.
  const std::optional<storage::Memory> mem = operating::memory_to_recall(k);
  if (!mem) return;
  if (in_full_duplex(k)) operating::normal_operation(k);
  operating::recall_memory(k, *mem);
  query_status(k);
}

void external_satellite(app::Kestrel& k) {
  if (!external_on(k)) return;
  if (!in_full_duplex(k)) operating::satellite_operation(k);
  k.st.sat_selection = k.frm_diagnostic.txt_ext_sat_sel.text();
  operating::Parse_sat_selection(k);
  query_status(k);
}

void wire_external(app::Kestrel& k) {
  auto& d = k.frm_diagnostic;
  k.frm_main.cmd_external.on_click = [&k] { external_toggle(k); };
  d.txt_ext_funct_ctrl.on_change = [&k] { external_function(k); };
  d.txt_ext_freq.on_change = [&k] { external_frequency(k); };
  d.txt_ext_mem_sel.on_change = [&k] { external_memory(k); };
  d.txt_ext_sat_sel.on_change = [&k] { external_satellite(k); };
}

}  // namespace kestrel::links
