#include "operating/memory_recall.hpp"

#include <optional>
#include <string>

#include "app/data_files.hpp"
#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/ctcss.hpp"
#include "features/parallel_port.hpp"
#include "features/repeater.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/mode_buttons.hpp"
#include "radio/frequency.hpp"
#include "radio/ft736.hpp"
#include "storage/memory.hpp"

namespace kestrel::operating {

namespace {

void show_memory_window(app::Kestrel& k) {
  k.frm_main.cmd_normal.set_back_colour(ui::colour::light_grey);
  restore_terrestrial(k);
  k.frm_repeater.show();
}

// A pick from the list or a line typed by hand: either is the memory to recall.
void memory_chosen(app::Kestrel& k) {
  k.st.mem_selection = k.frm_repeater.cbo_repeater.text();
  k.st.sat_selection.clear();
  k.frm_repeater.cmd_repeater_ok.set_enabled(true);
}

void memory_ok(app::Kestrel& k) {
  recall_memory(k);
  k.frm_repeater.hide();
  k.frm_main.show();
}

// The radio gets the memory's frequency, mode, tone, tone mode and shift, in
// that order; the amount only when the memory shifts at all.
void send_memory(app::Kestrel& k, const storage::Memory& mem) {
  auto& st = k.st;
  operating::send_rx_freq(k);
  // A band switch on the way (13 cm has no return slot) may have left the
  // reference at the band's own frequency: tuning starts from the memory.
  st.downlink_at_sat = st.rx_freq_mhz;
  operating::send_rx_mode(k);
  features::send_ctcss_tone(k);
  features::send_ctcss_mode(k);
  features::send_rpt_direction(k);
  if (st.rpt_direction != "S") features::send_rpt_offset(k);
  // Shown after the frequency: the band switch clears the status panel.
  k.frm_main.txt_status.set_caption(mem.name);
}

}  // namespace

std::optional<storage::Memory> memory_to_recall(app::Kestrel& k) {
  const auto& st = k.st;
  std::string why;
  std::optional<storage::Memory> read =
      storage::read_memory(st.mem_selection, st.field_separator, why);
  if (!read) {
    app::error_print_timed(k, " Memory not recalled, " + why + ": " + st.mem_selection);
    return std::nullopt;
  }
  const double mhz = read->rx_freq_mhz;
  if (std::optional<std::string> refused =
          radio::receive_refusal(k, mhz, radio::band_needs_converter(mhz))) {
    radio::tell_refusal(k, "Memory \"" + read->name + "\"", *refused);
    return std::nullopt;
  }
  return read;
}

void recall_memory(app::Kestrel& k) {
  if (std::optional<storage::Memory> mem = memory_to_recall(k)) recall_memory(k, *mem);
}

void recall_memory(app::Kestrel& k, const storage::Memory& mem) {
  auto& st = k.st;
  k.frm_diagnostic.txt_repeater_selection.set_text(st.mem_selection);

  st.rx_freq_mhz = mem.rx_freq_mhz;
  st.mem_azimuth = mem.azimuth;
  st.mem_elevation = mem.elevation;
  st.rx_mode = mem.mode;
  st.ctcss_mode = mem.ctcss_mode;
  st.ctcss_tone_hz = mem.ctcss_tone_hz;
  st.rpt_direction = mem.rpt_direction;
  st.rpt_offset_khz = mem.rpt_offset_khz;

  // The return slot first: a band switch set off by the bar going back to 0 then
  // already lands on the memory's frequency.
  update_band_freq(k, mem.freq_text);
  st.downlink_at_sat = mem.rx_freq_mhz;
  k.frm_main.scr_m_tune.set_value(0);
  st.rx_freq_mhz = mem.rx_freq_mhz;

  send_memory(k, mem);

  k.frm_diagnostic.lbl_antenna.set_text(app::signed_text(mem.azimuth) + "|" +
                                        app::signed_text(mem.elevation));
  if (mem.parport_byte) {
    st.parport_byte = *mem.parport_byte;
    features::parport_write(k);
  }
  k.frm_main.cmd_normal.set_back_colour(ui::colour::green);
}

void update_band_freq(app::Kestrel& k, const std::string& freq_text) {
  const double f = app::leading_number(freq_text);
  const std::optional<radio::ft736::Band> band = radio::ft736::band_of(f);
  if (!band) return;
  // 13 cm has no return slot.
  if (const std::optional<std::size_t> slot = operating::band_slot(*band))
    k.st.band_freq[*slot] = f;
}

namespace {

// A name the line could not carry back: the separator would split it, a line
// end would break the line, a leading "#" makes the line a comment, and a
// double quote is taken as quoting by readers that split such lines into fields.
std::optional<std::string> unusable_memory_name(const std::string& name, const std::string& sep) {
  if (!sep.empty() && name.find(sep) != std::string::npos)
    return "The name may not hold the field separator \"" + sep + "\"";
  if (name.find('"') != std::string::npos) return "The name may not hold a double quote";
  if (name.find_first_of("\r\n") != std::string::npos) return "The name must be one line";
  if (name.front() == '#') return "The name may not start with \"#\"";
  return std::nullopt;
}

}  // namespace

void save_memory(app::Kestrel& k) {
  const auto& st = k.st;
  std::string name = app::input_box(k, "Enter Name for Memory Location");
  if (name.empty()) {
    app::message_box(k, "Data not saved");
    return;
  }
  const std::string& sep = st.field_separator;
  if (std::optional<std::string> why = unusable_memory_name(name, sep)) {
    app::message_box(k, *why + " - Data not saved");
    return;
  }
  std::string line = name + sep + app::shortest(st.rx_freq_mhz) + sep +
                     app::shortest(st.mem_azimuth) + sep + app::shortest(st.mem_elevation) + sep +
                     st.rx_mode + sep + st.rpt_direction + app::shortest(st.rpt_offset_khz) + sep +
                     st.ctcss_mode + sep + app::shortest(st.ctcss_tone_hz) + sep +
                     app::shortest(st.parport_byte);
  // A last line typed without its line end would otherwise run into the new one.
  std::optional<std::string> old = k.svc.files.read(storage::memory_file);
  if (old && !old->empty() && old->back() != '\n') line.insert(0, "\r\n");
  std::string failed = k.svc.files.append(storage::memory_file, line + "\r\n");
  if (!failed.empty()) app::message_box(k, "Data not saved: " + failed);
}

void load_memory_list(app::Kestrel& k) {
  auto& w = k.frm_repeater;
  // No memory.dat yet is an empty list; one that is there but cannot be used
  // is said with the reason.
  std::optional<std::string> content = app::read_data_file(k, storage::memory_file);
  w.cbo_repeater.set_items(content ? storage::memory_lines(*content) : std::vector<std::string>{});
  w.cbo_repeater.set_caption(ui::RepeaterWindow::prompt_text);
  w.cmd_repeater_ok.set_enabled(false);
}

void wire_memory(app::Kestrel& k) {
  auto& w = k.frm_repeater;
  k.frm_main.cmd_repeater.on_click = [&k] { show_memory_window(k); };
  k.frm_main.options_save_mem.on_click = [&k] { save_memory(k); };
  // Loaded afresh each time it opens, so lines appended since show up.
  w.on_show = [&k] { load_memory_list(k); };
  w.cbo_repeater.on_change = [&k] { memory_chosen(k); };
  w.cbo_repeater.on_click = [&k] { memory_chosen(k); };
  w.cmd_repeater_ok.on_click = [&k] { memory_ok(k); };
}

}  // namespace kestrel::operating
