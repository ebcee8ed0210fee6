#include "operating/selection.hpp"

#include <cmath>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/ctcss.hpp"
#include "features/parallel_port.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/tracking.hpp"

namespace kestrel::operating {

namespace {

constexpr int highest_port_byte = 255;

// The separator of ft736.cfg; a configuration without one cannot split anything.
std::optional<char> separator_of(const app::Kestrel& k) {
  if (k.st.field_separator.empty()) return std::nullopt;
  return k.st.field_separator.front();
}

// With an optional band module installed the radio is first given a transmit
// frequency in that module's band, as the FT-736R wants before full-duplex use.
void module_preset(app::Kestrel& k) {
  auto& st = k.st;
  int band = -1;
  if (st.module_220 == "TRUE")
    band = app::band_220;
  else if (st.module_6m == "TRUE")
    band = app::band_6m;
  else if (st.module_23cm == "TRUE")
    band = app::band_23cm;
  if (band < 0) return;
  st.tx_freq_mhz = st.band_freq[static_cast<std::size_t>(band)];
  operating::send_tx_freq(k);
}

void apply_tracking_sense(app::Kestrel& k) {
  const std::string& sense = k.st.tracking_sense;
  if (sense == "NORM")
    lock_normal(k);
  else if (sense == "REV")
    lock_reverse(k);
  else if (sense == "SPLIT")
    unlock_tuning(k);
}

// Field 9: "NONE" leaves the port alone; a byte goes to the port; anything else
// cannot be a byte for the data lines and is reported instead of guessed at.
void apply_port_value(app::Kestrel& k, const std::string& field) {
  if (field == "NONE") return;
  long long value = 0;
  if (!app::parse_whole(field, value) || value > highest_port_byte) {
    app::error_print_timed(k,
                           "  Satellite selection port value is neither NONE nor 0 to 255,"
                           " port left alone: " +
                               field);
    return;
  }
  k.st.parport_byte = static_cast<int>(value);
  features::parport_write(k);
}

// The frequency at the satellite, given to the radio's 10 Hz: what removing the
// doppler leaves over is far below that, and would otherwise be saved as a tail
// of digits that reads back one step low.
double at_radio_resolution(double mhz) { return std::round(mhz * 100000.0) / 100000.0; }

// Why a name cannot be saved, or nothing. The name is the line's first field: a
// separator in it would shift every later field, and a leading "#" would make
// the whole line a comment when the file is read.
std::optional<std::string> unusable_name(const std::string& name, char separator) {
  if (name.find(separator) != std::string::npos)
    return std::string("The name may not hold the field separator \"") + separator + "\"";
  if (name.front() == '#') return "The name may not start with \"#\"";
  if (name.find_first_of("\r\n") != std::string::npos) return "The name must be one line";
  return std::nullopt;
}

std::string line_for(const app::Kestrel& k, const std::string& name, char separator) {
  const auto& st = k.st;
  double downlink = st.rx_freq_mhz;
  double uplink = st.tx_freq_mhz;
  if (st.winorbit_level == "L1") {
    downlink = at_radio_resolution(st.rx_freq_mhz - st.doppler_mhz);
    uplink =
        at_radio_resolution(st.tx_freq_mhz + (st.tx_freq_mhz / st.rx_freq_mhz) * st.doppler_mhz);
  }
  const std::string fields[] = {name,
                                app::shortest(downlink),
                                app::shortest(uplink),
                                st.rx_mode,
                                st.tx_mode,
                                app::shortest(st.rx_conv_factor_mhz),
                                st.sat_spare,
                                st.tracking_sense,
                                std::to_string(st.parport_byte)};
  std::string line;
  for (const std::string& f : fields) {
    if (!line.empty()) line += separator;
    line += f;
  }
  return line;
}

}  // namespace

std::optional<SelectionFields> selection_fields(std::string_view selection, char separator) {
  SelectionFields fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    std::size_t end = selection.find(separator, start);
    if (end == std::string_view::npos) return std::nullopt;
    fields[i] = selection.substr(start, end - start);
    start = end + 1;
  }
  fields[8] = selection.substr(start);
  return fields;
}

void Parse_sat_selection(app::Kestrel& k) {
  auto& st = k.st;
  auto& m = k.frm_main;
  // A copy: the steps below run control actions that may set a new selection.
  const std::string selection = st.sat_selection;
  st.scratch_rx.fill("Empty");
  st.scratch_tx.fill("Empty");
  k.frm_diagnostic.txt_sat_selection.set_text(selection);
  if (selection.empty()) {
    app::error_print_timed(k, "   Parse_sat_selection detected Null Sat_selection string");
    return;
  }
  std::optional<char> separator = separator_of(k);
  std::optional<SelectionFields> fields;
  if (separator) fields = selection_fields(selection, *separator);
  if (!fields) {
    // Checked before anything is sent: half a set-up would leave the radio in
    // full duplex on frequencies nobody chose.
    app::error_print_timed(
        k, "  Invalid Satellite Selection string (nine fields needed):" + selection);
    return;
  }

  enter_full_duplex(k);
  module_preset(k);
  const SelectionFields& f = *fields;
  st.sat_name = f[0];
  st.rx_freq_mhz = app::leading_number(f[1]);
  st.tx_freq_mhz = app::leading_number(f[2]);
  st.rx_mode = f[3];
  st.tx_mode = f[4];
  st.rx_conv_factor_mhz = app::leading_number(f[5]);
  st.sat_spare = f[6];
  st.tracking_sense = f[7];
  st.uplink_at_sat = st.tx_freq_mhz;
  st.downlink_at_sat = st.rx_freq_mhz;

  afc_off(k);
  m.scr_m_tune.set_value(0);
  m.scr_s_tune.set_value(0);
  // Sent whether or not they differ from the present settings: the radio is
  // never read back, so a set-up always states everything.
  operating::send_tx_mode(k);
  operating::send_rx_mode(k);
  operating::send_rx_freq(k);
  operating::send_tx_freq(k);
  apply_tracking_sense(k);
  st.ctcss_mode = "OFF";
  features::send_ctcss_mode(k);
  apply_port_value(k, f[8]);
  m.txt_status.set_caption(st.sat_name);
}

void save_sat_selection(app::Kestrel& k) {
  std::string name = app::input_box(k, "Enter Name for new Satellite Selection", "KESTREL");
  if (name.empty()) {
    app::message_box(k, "Data not saved");
    return;
  }
  std::optional<char> separator = separator_of(k);
  if (!separator) {
    app::message_box(k, "No field separator is configured - Data not saved");
    return;
  }
  if (std::optional<std::string> why = unusable_name(name, *separator)) {
    app::message_box(k, *why + " - Data not saved");
    return;
  }
  // A file whose last line has no line end would have the new line glued to it.
  std::string text;
  std::optional<std::string> old = k.svc.files.read(satdata_file);
  if (old && !old->empty() && old->back() != '\n') text = "\r\n";
  text += line_for(k, name, *separator) + "\r\n";
  std::string error = k.svc.files.append(satdata_file, text);
  if (!error.empty()) app::message_box(k, "Data not saved: " + error);
}

void wire_selection(app::Kestrel& k) {
  k.frm_main.options_save_sat.on_click = [&k] { save_sat_selection(k); };
}

}  // namespace kestrel::operating
