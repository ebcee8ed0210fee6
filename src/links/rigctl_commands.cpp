#include "links/rigctl_commands.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/text.hpp"
#include "features/ctcss.hpp"
#include "operating/quick_tune.hpp"
#include "features/repeater.hpp"
#include "radio/cat_link.hpp"
#include "radio/frequency.hpp"
#include "radio/ft736.hpp"
#include "links/external.hpp"
#include "operating/memory_recall.hpp"
#include "storage/memory.hpp"
#include "operating/arrangements.hpp"

namespace kestrel::features::rigctl {

namespace {

using ui::Control;
using ui::MainWindow;
namespace ft736 = radio::ft736;

enum class Side { receive, transmit };

bool full_duplex(const app::Kestrel& k) { return k.st.full_duplex == "ON"; }
bool split(const app::Kestrel& k) { return k.st.split_on == "ON"; }

std::optional<Side> side_named(const std::string& vfo) {
  if (vfo == "VFOA" || vfo == "Main" || vfo == "RX") return Side::receive;
  if (vfo == "VFOB" || vfo == "Sub" || vfo == "TX") return Side::transmit;
  return std::nullopt;
}

bool names_current(const std::string& vfo) { return vfo == "currVFO" || vfo == "VFO"; }

// The radio's mode words are Hamlib's tokens as well. The passbands are those
// Hamlib's FT-736R backend reports; a narrower one asks for the narrow form.
struct Mode {
  std::string_view word;
  int passband_hz;
  Control MainWindow::*rx_button;
  Control MainWindow::*tx_button;
  const ft736::Mode* narrow;  // the narrow form of the same mode, if it has one
};

constexpr Mode modes[] = {
    {ft736::mode::fm.word, 12000, &MainWindow::OPT_RX_FM, &MainWindow::opt_tx_fm,
     &ft736::mode::fmn},
    {ft736::mode::fmn.word, 8000, &MainWindow::opt_rx_fm_n, &MainWindow::opt_tx_fm_n, nullptr},
    {ft736::mode::cw.word, 2200, &MainWindow::OPT_RX_CW, &MainWindow::opt_tx_cw, &ft736::mode::cwn},
    {ft736::mode::cwn.word, 600, &MainWindow::opt_rx_cw_n, &MainWindow::opt_tx_cw_n, nullptr},
    {ft736::mode::usb.word, 2200, &MainWindow::OPT_RX_USB, &MainWindow::opt_tx_usb, nullptr},
    {ft736::mode::lsb.word, 2200, &MainWindow::OPT_RX_LSB, &MainWindow::opt_tx_lsb, nullptr},
};
static_assert(std::size(modes) == ft736::modes.size(), "a passband for every mode");

const Mode* find_mode(std::string_view word) {
  for (const Mode& m : modes)
    if (word == m.word) return &m;
  return nullptr;
}

// Hamlib's passband -1 means "as it is": a narrow mode stays narrow.
constexpr long long passband_unchanged = -1;

std::optional<long long> passband_of(const std::string& text) {
  if (text == "-1") return passband_unchanged;
  long long hz = 0;
  if (!app::parse_whole(text, hz)) return std::nullopt;
  return hz;
}

// The KESTREL mode for a Hamlib mode and passband, given the mode now in force.
const Mode* mode_for(const std::string& token, const std::string& passband_text,
                     const std::string& current) {
  const Mode* mode = find_mode(token);
  std::optional<long long> passband = passband_of(passband_text);
  if (!mode || !passband) return nullptr;
  if (!mode->narrow) return mode;
  const Mode* narrow = find_mode(mode->narrow->word);
  if (*passband == passband_unchanged) return current == narrow->word ? narrow : mode;
  return *passband > 0 && *passband < mode->passband_hz ? narrow : mode;
}

std::vector<std::string> mode_values(const std::string& word) {
  const Mode* mode = find_mode(word);
  return {word, mode ? std::to_string(mode->passband_hz) : "0"};
}

// A frequency in hertz as a client sends it: a positive decimal number.
std::optional<double> hertz(const std::string& text) {
  if (!app::is_number(text)) return std::nullopt;
  const double hz = app::leading_number(text);
  if (hz <= 0) return std::nullopt;
  return hz;
}

std::string hertz_text(double mhz) { return std::to_string(std::llround(mhz * 1e6)); }

std::string flag(bool on) { return on ? "1" : "0"; }

// The receive frequency moved by the repeater shift the radio is set to.
double shifted_mhz(const app::Kestrel& k) {
  const auto& st = k.st;
  if (st.rpt_direction == "+") return st.rx_freq_mhz + st.rpt_offset_khz / 1000;
  if (st.rpt_direction == "-") return st.rx_freq_mhz - st.rpt_offset_khz / 1000;
  return st.rx_freq_mhz;
}

// The transmit frequency: its own in full duplex and split, otherwise the
// receive frequency moved by the repeater shift.
double transmit_mhz(const app::Kestrel& k) {
  return full_duplex(k) || split(k) ? k.st.tx_freq_mhz : shifted_mhz(k);
}

// The four bytes a receive frequency goes out as, through the converter or not.
std::optional<radio::Bcd> receive_bytes(const app::Kestrel& k, double mhz, bool converter) {
  return radio::encode_frequency(converter ? mhz - k.st.rx_conv_factor_mhz : mhz);
}

Control* selected_band(app::Kestrel& k) {
  for (const radio::BandButton& b : radio::band_buttons)
    if (Control& band = k.frm_main.*b.button; band.checked()) return &band;
  return nullptr;
}

void tune_receive_side(app::Kestrel& k, double mhz, bool converter) {
  auto& st = k.st;
  if (!full_duplex(k)) {
    // As keypad entry does: the band keeps the frequency, so that a new band's
    // own button tunes straight to it and sends it once.
    storage::update_band_freq(k, app::shortest(mhz));
    const Control* band = selected_band(k);
    st.rx_freq_mhz = mhz;
    radio::select_band_option(k);
    // The 13 cm button always starts from the bottom of the band.
    if (selected_band(k) != band && !converter) return;
  }
  tune_receive(k, mhz);
}

int set_receive(app::Kestrel& k, double mhz) {
  auto& st = k.st;
  const bool duplex = full_duplex(k);
  // Outside full duplex the band follows the frequency, and 13 cm is received
  // through the converter.
  const std::optional<ft736::Band> band = ft736::band_of(mhz);
  const bool converter =
      duplex ? st.rx_conv_on == "ON" : band && ft736::through_converter(ft736::facts_of(*band));
  const std::optional<radio::Bcd> wanted = receive_bytes(k, mhz, converter);
  if (!wanted) return invalid_parameter;
  const bool converter_now = st.rx_conv_on == "ON";
  const bool unsent = duplex && k.features.rigctld.unsent.rx_freq;
  if (!unsent && converter == converter_now &&
      receive_bytes(k, st.rx_freq_mhz, converter_now) == wanted)
    return ok;
  k.features.rigctld.unsent.rx_freq = false;
  tune_receive_side(k, mhz, converter);
  // In split the radio's shift carries the transmit frequency along.
  if (split(k)) {
    st.tx_freq_mhz = st.uplink_at_sat = shifted_mhz(k);
    k.frm_main.txt_Transmit.set_caption(app::freq_text(st.tx_freq_mhz));
  }
  return ok;
}

// In split the radio transmits at the receive frequency plus the repeater
// shift, which comes in whole kHz.
int set_split_transmit(app::Kestrel& k, double mhz) {
  auto& st = k.st;
  const double khz = (mhz - st.rx_freq_mhz) * 1000;
  const double whole = std::round(khz);
  if (std::fabs(khz - whole) > 0.0005 || !encode_rpt_offset(std::fabs(whole)))
    return invalid_parameter;
  const std::string direction = whole > 0 ? "+" : whole < 0 ? "-" : "S";
  if (direction == st.rpt_direction && std::fabs(whole) == st.rpt_offset_khz) return ok;
  auto& bar = k.frm_main.scr_s_tune;
  st.uplink_at_sat = mhz;
  // A bar away from 0 applies the shift from its own action on the way back.
  if (bar.value() != 0) {
    bar.set_value(0);
    return ok;
  }
  st.tx_freq_mhz = mhz;
  st.split_khz = whole;
  apply_split(k);
  return ok;
}

int set_transmit(app::Kestrel& k, double mhz) {
  auto& st = k.st;
  if (split(k)) return set_split_transmit(k, mhz);
  // In simplex the radio transmits where it receives.
  if (!full_duplex(k)) return rejected;
  const std::optional<radio::Bcd> wanted = radio::encode_frequency(mhz);
  if (!wanted) return invalid_parameter;
  if (!k.features.rigctld.unsent.tx_freq && radio::encode_frequency(st.tx_freq_mhz) == wanted) return ok;
  k.features.rigctld.unsent.tx_freq = false;
  tune_transmit(k, mhz);
  return ok;
}

int set_frequency(app::Kestrel& k, Side side, const std::string& text) {
  std::optional<double> hz = hertz(text);
  if (!hz) return invalid_parameter;
  return side == Side::receive ? set_receive(k, *hz / 1e6) : set_transmit(k, *hz / 1e6);
}

int set_receive_mode(app::Kestrel& k, const std::string& token, const std::string& passband) {
  auto& st = k.st;
  const Mode* mode = mode_for(token, passband, st.rx_mode);
  if (!mode) return invalid_parameter;
  const bool unsent = full_duplex(k) && k.features.rigctld.unsent.rx_mode;
  if (!unsent && st.rx_mode == mode->word) return ok;
  k.features.rigctld.unsent.rx_mode = false;
  (k.frm_main.*mode->rx_button).click();
  return ok;
}

int set_transmit_mode(app::Kestrel& k, const std::string& token, const std::string& passband) {
  auto& st = k.st;
  const Mode* mode = mode_for(token, passband, st.tx_mode);
  if (!mode) return invalid_parameter;
  // Outside full duplex the radio transmits in its one mode.
  if (!full_duplex(k)) return rejected;
  if (!k.features.rigctld.unsent.tx_mode && st.tx_mode == mode->word) return ok;
  k.features.rigctld.unsent.tx_mode = false;
  (k.frm_main.*mode->tx_button).click();
  return ok;
}

std::string transmit_mode(const app::Kestrel& k) {
  return full_duplex(k) ? k.st.tx_mode : k.st.rx_mode;
}

int set_full_duplex(app::Kestrel& k, bool on) {
  if (on) {
    if (full_duplex(k) || split(k)) return ok;
    tuning::satellite_operation(k);
    tuning::enter_full_duplex(k);
    k.features.rigctld.unsent = {true, true, true, true};
    return ok;
  }
  if (full_duplex(k)) {
    tuning::normal_operation(k);
    k.features.rigctld.unsent = {};
  } else if (split(k)) {
    split_disable(k);
  }
  return ok;
}

int set_split_vfo(app::Kestrel& k, Session& s, const Request& r) {
  long long on = 0;
  if (!app::parse_whole(r.args[0], on) || on > 1) return invalid_parameter;
  if (side_named(r.args[1]) == Side::transmit) s.tx_vfo = r.args[1];
  return set_full_duplex(k, on == 1);
}

int set_vfo(Session& s, const std::string& vfo) {
  if (names_current(vfo)) return ok;
  if (!side_named(vfo)) return invalid_vfo;
  s.vfo = vfo;
  return ok;
}

int set_ptt(app::Kestrel& k, const std::string& text) {
  long long ptt = 0;
  if (!app::parse_whole(text, ptt) || ptt > 3) return invalid_parameter;
  const bool on = ptt != 0;
  if (on == (k.st.mox_on == "TRUE")) return ok;
  if (on)
    radio::ptt_on(k);
  else
    radio::ptt_off(k);
  return ok;
}

// Hamlib gives tones in tenths of a hertz: 885 is 88.5 Hz.
int set_tone(app::Kestrel& k, const std::string& text) {
  long long tenths = 0;
  if (!app::parse_whole(text, tenths)) return invalid_parameter;
  for (const ft736::Tone& tone : ft736::ctcss_tones) {
    if (std::llround(tone.hz * 10) != tenths) continue;
    if (k.st.ctcss_tone_hz == tone.hz) return ok;
    k.st.ctcss_tone_hz = tone.hz;
    send_ctcss_tone(k);
    return ok;
  }
  return invalid_parameter;
}

// TONE is encode, TSQL decode; switching one off leaves the other alone.
int set_tone_squelch(app::Kestrel& k, const std::string& mode, bool on) {
  auto& m = k.frm_main;
  if (on == (k.st.ctcss_mode == mode)) return ok;
  if (!on)
    m.opt_ctcss_off.click();
  else if (mode == "ENCODE")
    m.opt_ctcss_enc.click();
  else
    m.opt_ctcss_dec.click();
  return ok;
}

int set_func(app::Kestrel& k, const Request& r) {
  long long on = 0;
  if (!app::parse_whole(r.args[1], on)) return invalid_parameter;
  const std::string& func = r.args[0];
  if (func == "TONE") return set_tone_squelch(k, "ENCODE", on != 0);
  if (func == "TSQL") return set_tone_squelch(k, "DECODE", on != 0);
  if (func == "SATMODE") return set_full_duplex(k, on != 0);
  return invalid_parameter;
}

Reply get_func(const app::Kestrel& k, const std::string& func) {
  if (func == "TONE") return {ok, {flag(k.st.ctcss_mode == "ENCODE")}};
  if (func == "TSQL") return {ok, {flag(k.st.ctcss_mode == "DECODE")}};
  if (func == "SATMODE") return {ok, {flag(full_duplex(k))}};
  return {invalid_parameter, {}};
}

Reply get_level(const app::Kestrel& k, const std::string& level) {
  if (level == "RAWSTR") return {ok, {std::to_string(k.st.smeter_byte)}};
  if (level == "STRENGTH") return {ok, {std::to_string(strength_db(k.st.smeter_byte))}};
  return {invalid_parameter, {}};
}

// The shift belongs to split while split is on, and means nothing in full duplex.
bool shift_is_free(const app::Kestrel& k) { return !full_duplex(k) && !split(k); }

int set_shift(app::Kestrel& k, const std::string& text) {
  if (!shift_is_free(k)) return rejected;
  auto& m = k.frm_main;
  // Hamlib: "+", "-", and anything else for none.
  const std::string direction = text == "+" || text == "-" ? text : "S";
  if (direction == k.st.rpt_direction) return ok;
  Control& button = direction == "+"   ? m.opt_offset_plus
                    : direction == "-" ? m.opt_offset_minus
                                       : m.opt_offset_simplex;
  button.click();
  return ok;
}

int set_offset(app::Kestrel& k, const std::string& text) {
  long long hz = 0;
  if (!app::parse_whole(text, hz) || hz % 1000 != 0) return invalid_parameter;
  const double khz = static_cast<double>(hz / 1000);
  if (!encode_rpt_offset(khz)) return invalid_parameter;
  if (!shift_is_free(k)) return rejected;
  if (k.st.rpt_offset_khz == khz) return ok;
  k.st.rpt_offset_khz = khz;
  send_rpt_offset(k);
  return ok;
}

std::string shift_text(const std::string& direction) {
  return direction == "+" || direction == "-" ? direction : "None";
}

int set_vfo_opt(Session& s, const std::string& text) {
  long long on = 0;
  if (!app::parse_whole(text, on) || on > 1) return invalid_parameter;
  s.vfo_mode = on == 1;
  return ok;
}

Reply run(app::Kestrel& k, Session& s, const Request& r, Side side) {
  const auto& st = k.st;
  const std::vector<std::string>& a = r.args;
  const bool receive = side == Side::receive;
  switch (r.command->op) {
    case Op::set_freq:
      return {set_frequency(k, side, a[0]), {}};
    case Op::get_freq:
      return {ok, {hertz_text(receive ? st.rx_freq_mhz : transmit_mhz(k))}};
    case Op::set_mode:
      return {receive ? set_receive_mode(k, a[0], a[1]) : set_transmit_mode(k, a[0], a[1]), {}};
    case Op::get_mode:
      return {ok, mode_values(receive ? st.rx_mode : transmit_mode(k))};
    case Op::set_split_freq:
      return {set_frequency(k, Side::transmit, a[0]), {}};
    case Op::get_split_freq:
      return {ok, {hertz_text(transmit_mhz(k))}};
    case Op::set_split_mode:
      return {set_transmit_mode(k, a[0], a[1]), {}};
    case Op::get_split_mode:
      return {ok, mode_values(transmit_mode(k))};
    case Op::set_split_vfo:
      return {set_split_vfo(k, s, r), {}};
    case Op::get_split_vfo: {
      const bool on = full_duplex(k) || split(k);
      return {ok, {flag(on), on ? s.tx_vfo : s.vfo}};
    }
    case Op::set_vfo:
      return {set_vfo(s, a[0]), {}};
    case Op::get_vfo:
      return {ok, {s.vfo}};
    case Op::set_ptt:
      return {set_ptt(k, a[0]), {}};
    case Op::get_ptt:
      return {ok, {flag(st.mox_on == "TRUE")}};
    case Op::get_dcd:
      return {ok, {flag(st.squelch_byte > 0)}};
    case Op::get_level:
      return get_level(k, a[0]);
    case Op::set_func:
      return {set_func(k, r), {}};
    case Op::get_func:
      return get_func(k, a[0]);
    case Op::set_ctcss_tone:
      return {set_tone(k, a[0]), {}};
    case Op::get_ctcss_tone:
      return {ok, {std::to_string(std::llround(st.ctcss_tone_hz * 10))}};
    case Op::set_rptr_shift:
      return {set_shift(k, a[0]), {}};
    case Op::get_rptr_shift:
      return {ok, {shift_text(st.rpt_direction)}};
    case Op::set_rptr_offs:
      return {set_offset(k, a[0]), {}};
    case Op::get_rptr_offs:
      return {ok, {std::to_string(std::llround(st.rpt_offset_khz * 1000))}};
    case Op::chk_vfo:
      return {ok, {flag(s.vfo_mode)}};
    case Op::set_vfo_opt:
      return {set_vfo_opt(s, a[0]), {}};
    case Op::dump_state:
      return {ok, dump_state(k)};
    case Op::get_powerstat:
      return {ok, {"1"}};
    case Op::get_lock_mode:
      return {ok, {"0"}};
    case Op::quit:
      s.quit = true;
      return {ok, {}};
  }
  return {not_available, {}};
}

// Operations such as a band change clear the status panel; while clients hold
// control it keeps saying so.
void show_control(app::Kestrel& k) {
  auto& status = k.frm_main.txt_status;
  if (clients_in_control(k) && status.caption().empty()) status.set_caption("External");
}

std::string hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", v);
  return buf;
}

}  // namespace

Reply execute(app::Kestrel& k, Session& s, const Request& r) {
  if (!r.command) return {not_available, {}};
  if (!r.complete) return {invalid_parameter, {}};
  Side side = side_named(s.vfo).value_or(Side::receive);
  if (r.command->takes_vfo && s.vfo_mode && !names_current(r.vfo)) {
    std::optional<Side> named = side_named(r.vfo);
    if (!named) return {invalid_vfo, {}};
    side = *named;
  }
  const bool radio_set = is_radio_set(r.command->op);
  if (radio_set && !clients_in_control(k)) return {rejected, {}};
  Reply reply = run(k, s, r, side);
  if (radio_set) show_control(k);
  return reply;
}

void client_connected(app::Kestrel& k) {
  auto& st = k.st;
  if (st.rigctld_clients++ > 0 || st.external_control == "ON") return;
  satellite::external_start(k);
  k.features.rigctld.control = "ON";
}

void client_disconnected(app::Kestrel& k) {
  auto& st = k.st;
  if (st.rigctld_clients > 0) --st.rigctld_clients;
  if (st.rigctld_clients > 0 || k.features.rigctld.control != "ON") return;
  k.features.rigctld.control = "OFF";
  if (st.external_control == "ON") satellite::external_stop(k);
}

bool clients_in_control(const app::Kestrel& k) { return k.st.external_control == "ON"; }

std::vector<std::string> dump_state(const app::Kestrel& k) {
  const auto& st = k.st;
  // Hamlib's bits: CW, USB, LSB, FM, FMN and CWN; VFO A and B.
  constexpr unsigned long long mode_bits = 0x100020002eULL;
  constexpr unsigned vfo_bits = 0x3;
  std::vector<std::string> lines{"1", "1010", "0"};
  char buf[160];
  // The radio's own bands that it has (not 13 cm, which only a converter reaches).
  for (bool transmit : {false, true}) {
    for (const ft736::BandFacts& b : ft736::bands) {
      if (ft736::through_converter(b) || !radio::band_fitted(k, b.band)) continue;
      std::snprintf(buf, sizeof buf, "%.6f %.6f 0x%llx %d %d 0x%x 0x0",
                    static_cast<double>(b.low_hz), static_cast<double>(b.high_hz), mode_bits,
                    transmit ? b.tx_low_mw : -1, transmit ? b.tx_high_mw : -1, vfo_bits);
      lines.push_back(buf);
    }
    lines.push_back("0 0 0 0 0 0 0");
  }
  std::string tones;
  for (const ft736::Tone& tone : ft736::ctcss_tones) {
    std::snprintf(buf, sizeof buf, " %.1f", tone.hz);
    tones += buf;
  }
  auto add = [&lines](const std::string& line) { lines.push_back(line); };
  add(hex(mode_bits) + " 10");  // one tuning step, 10 Hz, in every mode
  add("0 0");
  for (const char* filter : {"0xe 2200", "0x20 12000", "0x200000 8000", "0x1000000000 600", "0 0"})
    add(filter);
  // No RIT, XIT, IF shift, announcements, preamplifier or attenuator.
  for (const char* none : {"0", "0", "0", "0", "", ""}) add(none);
  // Functions: tone encode, tone decode, satellite mode. Levels: the S-meter,
  // raw and in dB. No parameters.
  add(hex(0x4000030));
  add(hex(0x4000030));
  add(hex(0x44000000));
  add("0x0");
  add("0x0");
  add("0x0");
  for (const char* setting :
       {"vfo_ops=0x0", "ptt_type=0x1", "targetable_vfo=0x0", "has_set_vfo=1", "has_get_vfo=1",
        "has_set_freq=1", "has_get_freq=1", "has_set_conf=0", "has_get_conf=0", "has_power2mW=0",
        "has_mW2power=0", "timeout=2000", "rig_model=1010"})
    add(setting);
  add("rigctld_version=KESTREL " + st.program_version);
  add("ctcss_list=" + tones);
  add("done");
  return lines;
}

int strength_db(int meter_byte) {
  // Hamlib's calibration for this radio: meter bytes and the dB over S9 they
  // stand for, interpolated in between and held beyond the ends.
  constexpr const auto& table = ft736::smeter_calibration;
  if (meter_byte < table[0].raw) return table[0].db;
  for (std::size_t i = 1; i < std::size(table); ++i) {
    if (meter_byte >= table[i].raw) continue;
    const float step =
        static_cast<float>((table[i].raw - meter_byte) * (table[i].db - table[i - 1].db)) /
        static_cast<float>(table[i].raw - table[i - 1].raw);
    return static_cast<int>(static_cast<float>(table[i].db) - step);
  }
  return table[std::size(table) - 1].db;
}

}  // namespace kestrel::features::rigctl
