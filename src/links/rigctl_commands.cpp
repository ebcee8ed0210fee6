#include "links/rigctl_commands.hpp"

#include <cmath>
#include <optional>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/ctcss.hpp"
#include "features/mox.hpp"
#include "features/repeater.hpp"
#include "links/external.hpp"
#include "links/rigctl_caps.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/memory_recall.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/quick_tune.hpp"
#include "radio/cat_link.hpp"
#include "radio/frequency.hpp"
#include "radio/ft736.hpp"
#include "storage/memory.hpp"

namespace kestrel::links::rigctl {

namespace {

using operating::ModeButtons;
using ui::Control;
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

int passband_hz(std::string_view word) {
  const HamlibMode* mode = find_hamlib_mode(word);
  return mode ? mode->passband_hz : 0;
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
// The radio's mode words are Hamlib's tokens as well. A passband narrower than
// the one Hamlib's FT-736R backend reports asks for the narrow form.
const ModeButtons* mode_for(const std::string& token, const std::string& passband_text,
                            const std::string& current) {
  const ModeButtons* mode = operating::find_mode_buttons(token);
  std::optional<long long> passband = passband_of(passband_text);
  if (!mode || !passband) return nullptr;
  if (!mode->narrow) return mode;
  const ModeButtons* narrow = operating::find_mode_buttons(mode->narrow->word);
  if (*passband == passband_unchanged) return current == narrow->mode->word ? narrow : mode;
  return *passband > 0 && *passband < passband_hz(mode->mode->word) ? narrow : mode;
}

std::vector<std::string> mode_values(const std::string& word) {
  return {word, std::to_string(passband_hz(word))};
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

Control* selected_band(app::Kestrel& k) {
  for (const operating::BandButton& b : operating::band_buttons)
    if (Control& band = k.frm_main.*b.button; band.checked()) return &band;
  return nullptr;
}

void tune_receive_side(app::Kestrel& k, double mhz, bool converter) {
  auto& st = k.st;
  if (!full_duplex(k)) {
    // As keypad entry does: the band keeps the frequency, so that a new band's
    // own button tunes straight to it and sends it once.
    operating::update_band_freq(k, app::shortest(mhz));
    const Control* band = selected_band(k);
    st.rx_freq_mhz = mhz;
    operating::select_band_option(k);
    // The 13 cm button always starts from the bottom of the band.
    if (selected_band(k) != band && !converter) return;
  }
  operating::tune_receive(k, mhz);
}

int set_receive(app::Kestrel& k, double mhz) {
  auto& st = k.st;
  const bool duplex = full_duplex(k);
  // Outside full duplex the band follows the frequency, and 13 cm is received
  // through the converter.
  const bool converter = radio::receive_converter_for(k, mhz);
  const std::optional<radio::Bcd> wanted = radio::receive_bytes(k, mhz, converter);
  if (!wanted) return invalid_parameter;
  const bool converter_now = radio::receive_converter_on(k);
  const bool unsent = duplex && k.features.rigctld.unsent.rx_freq;
  if (!unsent && converter == converter_now &&
      radio::receive_bytes(k, st.rx_freq_mhz, converter_now) == wanted)
    return ok;
  k.features.rigctld.unsent.rx_freq = false;
  tune_receive_side(k, mhz, converter);
  // In split the radio's shift carries the transmit frequency along.
  if (split(k)) {
    st.tx_freq_mhz = st.uplink_at_sat = shifted_mhz(k);
    operating::show_tx_freq(k);
  }
  return ok;
}

// In split the radio transmits at the receive frequency plus the repeater
// shift, which comes in whole kHz.
int set_split_transmit(app::Kestrel& k, double mhz) {
  auto& st = k.st;
  const double khz = (mhz - st.rx_freq_mhz) * 1000;
  const double whole = std::round(khz);
  if (std::fabs(khz - whole) > 0.0005 || !features::encode_rpt_offset(std::fabs(whole)))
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
  features::apply_split(k);
  return ok;
}

int set_full_duplex(app::Kestrel& k, bool on);

// In full duplex the radio has a receive frequency of its own: the one a client
// gave with F in simplex goes out as the downlink, before the uplink.
void enter_full_duplex_for_uplink(app::Kestrel& k) {
  const double downlink = k.st.rx_freq_mhz;
  set_full_duplex(k, true);
  set_receive(k, downlink);
}

int set_transmit(app::Kestrel& k, double mhz) {
  auto& st = k.st;
  if (split(k)) return set_split_transmit(k, mhz);
  const std::optional<radio::Bcd> wanted = radio::encode_frequency(mhz);
  if (!wanted) return invalid_parameter;
  // In simplex the radio transmits where it receives: an uplink of its own asks
  // for full duplex, as S 1 VFOB does.
  if (!full_duplex(k)) enter_full_duplex_for_uplink(k);
  if (!k.features.rigctld.unsent.tx_freq && radio::encode_frequency(st.tx_freq_mhz) == wanted)
    return ok;
  k.features.rigctld.unsent.tx_freq = false;
  operating::tune_transmit(k, mhz);
  return ok;
}

int set_frequency(app::Kestrel& k, Side side, const std::string& text) {
  std::optional<double> hz = hertz(text);
  if (!hz) return invalid_parameter;
  const double mhz = *hz / 1e6;
  if (std::optional<std::string> why = radio::tuning_refusal(k, mhz, side == Side::transmit)) {
    const char* what =
        side == Side::receive ? "rigctld: receive frequency" : "rigctld: transmit frequency";
    radio::tell_refusal(k, what, *why);
    return rejected;
  }
  return side == Side::receive ? set_receive(k, mhz) : set_transmit(k, mhz);
}

int set_receive_mode(app::Kestrel& k, const std::string& token, const std::string& passband) {
  auto& st = k.st;
  const ModeButtons* mode = mode_for(token, passband, st.rx_mode);
  if (!mode) return invalid_parameter;
  const bool unsent = full_duplex(k) && k.features.rigctld.unsent.rx_mode;
  if (!unsent && st.rx_mode == mode->mode->word) return ok;
  k.features.rigctld.unsent.rx_mode = false;
  (k.frm_main.*mode->rx_button).click();
  return ok;
}

int set_transmit_mode(app::Kestrel& k, const std::string& token, const std::string& passband) {
  auto& st = k.st;
  const ModeButtons* mode = mode_for(token, passband, st.tx_mode);
  if (!mode) return invalid_parameter;
  // Outside full duplex the radio transmits in its one mode.
  if (!full_duplex(k)) return rejected;
  if (!k.features.rigctld.unsent.tx_mode && st.tx_mode == mode->mode->word) return ok;
  k.features.rigctld.unsent.tx_mode = false;
  (k.frm_main.*mode->tx_button).click();
  return ok;
}

// A locked mode is Hamlib's: M is answered and changes nothing (X is not locked).
int set_mode(app::Kestrel& k, Side side, const std::string& token, const std::string& passband) {
  const std::string& current = side == Side::receive ? k.st.rx_mode : k.st.tx_mode;
  if (!mode_for(token, passband, current)) return invalid_parameter;
  if (k.features.rigctld.mode_locked) return ok;
  return side == Side::receive ? set_receive_mode(k, token, passband)
                               : set_transmit_mode(k, token, passband);
}

int set_lock_mode(app::Kestrel& k, const std::string& text) {
  long long locked = 0;
  if (!app::parse_whole(text, locked)) return invalid_parameter;
  k.features.rigctld.mode_locked = locked != 0;
  return ok;
}

std::string transmit_mode(const app::Kestrel& k) {
  return full_duplex(k) ? k.st.tx_mode : k.st.rx_mode;
}

int set_full_duplex(app::Kestrel& k, bool on) {
  if (on) {
    if (full_duplex(k) || split(k)) return ok;
    operating::satellite_operation(k);
    operating::enter_full_duplex(k);
    k.features.rigctld.unsent = {true, true, true, true};
    return ok;
  }
  if (full_duplex(k)) {
    operating::normal_operation(k);
    k.features.rigctld.unsent = {};
  } else if (split(k)) {
    features::split_disable(k);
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

bool keyed(const app::Kestrel& k) { return k.st.mox_on == "TRUE"; }

// Whether the key in force is the one a client's T 1 made.
bool clients_key(const app::Kestrel& k) {
  const auto& key = k.features.rigctld.ptt;
  return keyed(k) && key.client != 0 && key.keying == k.features.mox.keyings;
}

int set_ptt(app::Kestrel& k, const Session& s, const std::string& text) {
  long long ptt = 0;
  if (!app::parse_whole(text, ptt) || ptt > 3) return invalid_parameter;
  const bool on = ptt != 0;
  if (on && keyed(k)) {
    if (clients_key(k)) k.features.rigctld.ptt.client = s.id;
    return ok;
  }
  if (!on && !keyed(k)) return ok;
  if (!on) {
    features::ptt_off(k);
    return ok;
  }
  features::ptt_on(k);
  k.features.rigctld.ptt = {s.id, k.features.mox.keyings};
  return ok;
}

// Hamlib gives tones in tenths of a hertz: 885 is 88.5 Hz, and 0 is no tone.
std::optional<double> tone_hz(const std::string& text) {
  long long tenths = 0;
  if (!app::parse_whole(text, tenths)) return std::nullopt;
  if (tenths == 0) return 0.0;
  for (const ft736::Tone& tone : ft736::ctcss_tones)
    if (std::llround(tone.hz * 10) == tenths) return tone.hz;
  return std::nullopt;
}

std::string tone_text(double hz) { return std::to_string(std::llround(hz * 10)); }

void use_tone(app::Kestrel& k, double hz) {
  if (k.st.ctcss_tone_hz == hz) return;
  k.st.ctcss_tone_hz = hz;
  features::send_ctcss_tone(k);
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

int set_tone(app::Kestrel& k, const std::string& text) {
  const std::optional<double> hz = tone_hz(text);
  if (!hz) return invalid_parameter;
  // The radio decodes the tone it sends: without one there is neither.
  if (*hz == 0) {
    if (k.st.ctcss_mode != "OFF") k.frm_main.opt_ctcss_off.click();
    return ok;
  }
  use_tone(k, *hz);
  return ok;
}

// The radio has one tone for encode and decode: the squelch tone is that tone,
// with decode on; 0 switches decode off and leaves encode alone.
int set_squelch_tone(app::Kestrel& k, const std::string& text) {
  const std::optional<double> hz = tone_hz(text);
  if (!hz) return invalid_parameter;
  if (*hz == 0) return set_tone_squelch(k, "DECODE", false);
  use_tone(k, *hz);
  return set_tone_squelch(k, "DECODE", true);
}

std::string squelch_tone(const app::Kestrel& k) {
  return k.st.ctcss_mode == "DECODE" ? tone_text(k.st.ctcss_tone_hz) : "0";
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
  if (!features::encode_rpt_offset(khz)) return invalid_parameter;
  if (!shift_is_free(k)) return rejected;
  if (k.st.rpt_offset_khz == khz) return ok;
  k.st.rpt_offset_khz = khz;
  features::send_rpt_offset(k);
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

double frequency_of(const app::Kestrel& k, Side side) {
  return side == Side::receive ? k.st.rx_freq_mhz : transmit_mhz(k);
}

std::string mode_of(const app::Kestrel& k, Side side) {
  return side == Side::receive ? k.st.rx_mode : transmit_mode(k);
}

// The transmitter has its own frequency: Hamlib's split.
bool split_or_duplex(const app::Kestrel& k) { return full_duplex(k) || split(k); }

Reply vfo_info(const app::Kestrel& k, const Session& s, const std::string& vfo) {
  std::optional<Side> side = names_current(vfo) ? side_named(s.vfo) : side_named(vfo);
  if (!side) return {invalid_vfo, {}};
  std::vector<std::string> values{hertz_text(frequency_of(k, *side))};
  for (std::string& v : mode_values(mode_of(k, *side))) values.push_back(std::move(v));
  values.push_back(flag(split_or_duplex(k)));
  values.push_back(flag(full_duplex(k)));
  return {ok, values};
}

std::string rig_info_of(const app::Kestrel& k) {
  const bool apart = split_or_duplex(k);
  auto side = [&k, apart](Side which) {
    const bool receive = which == Side::receive;
    return SideInfo{receive ? "Main" : "Sub", std::llround(frequency_of(k, which) * 1e6),
                    mode_of(k, which), receive, receive ? !apart : apart};
  };
  return rig_info(side(Side::receive), side(Side::transmit), apart, full_duplex(k));
}

Reply run(app::Kestrel& k, Session& s, const Request& r, Side side) {
  const auto& st = k.st;
  const std::vector<std::string>& a = r.args;
  switch (r.command->op) {
    case Op::set_freq:
      return {set_frequency(k, side, a[0]), {}};
    case Op::get_freq:
      return {ok, {hertz_text(frequency_of(k, side))}};
    case Op::set_mode:
      return {set_mode(k, side, a[0], a[1]), {}};
    case Op::get_mode:
      return {ok, mode_values(mode_of(k, side))};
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
      const bool on = split_or_duplex(k);
      return {ok, {flag(on), on ? s.tx_vfo : s.vfo}};
    }
    case Op::set_vfo:
      return {set_vfo(s, a[0]), {}};
    case Op::get_vfo:
      return {ok, {s.vfo}};
    case Op::set_ptt:
      return {set_ptt(k, s, a[0]), {}};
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
      return {ok, {tone_text(st.ctcss_tone_hz)}};
    case Op::set_ctcss_sql:
      return {set_squelch_tone(k, a[0]), {}};
    case Op::get_ctcss_sql:
      return {ok, {squelch_tone(k)}};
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
    case Op::get_vfo_info:
      return vfo_info(k, s, a[0]);
    case Op::get_vfo_list:
      return {ok, {vfo_list()}};
    case Op::get_info:
      return {ok, {"KESTREL " + st.program_version + " for the Yaesu FT-736R"}};
    case Op::get_rig_info:
      return {ok, {rig_info_of(k)}};
    case Op::set_level:
      return {not_available, {}};  // the radio has no level a command could set
    case Op::dump_caps:
      return {ok, dump_caps(k)};
    case Op::dump_state:
      return {ok, dump_state(k)};
    case Op::get_powerstat:
      return {ok, {"1"}};
    case Op::set_lock_mode:
      return {set_lock_mode(k, a[0]), {}};
    case Op::get_lock_mode:
      return {ok, {flag(k.features.rigctld.mode_locked)}};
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

// The side of the radio a set tunes, if it is one; naming split or satellite
// mode counts as the transmit side, since the client then knows of it.
std::optional<Side> side_tuned(const Request& r, Side side) {
  switch (r.command->op) {
    case Op::set_freq:
    case Op::set_mode:
      return side;
    case Op::set_split_freq:
    case Op::set_split_mode:
    case Op::set_split_vfo:
      return Side::transmit;
    case Op::set_func:
      if (r.args[0] == "SATMODE") return Side::transmit;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A terrestrial client (WSJT-X with split off, fldigi) tunes only the receive
// side; left in full duplex, the radio would go on transmitting on the uplink.
void watch_full_duplex(app::Kestrel& k, const Request& r, Side side) {
  auto& note = k.features.rigctld.duplex;
  if (!full_duplex(k)) {
    note = {};
    return;
  }
  const std::optional<Side> tuned = side_tuned(r, side);
  if (!tuned || note.known || note.said) return;
  if (*tuned == Side::transmit) {
    note.known = true;
    return;
  }
  note.said = true;
  app::tell_operator(k,
                     "rigctld: a client tunes the receive side only, and full duplex is "
                     "still on: the radio transmits on " +
                         app::freq_text(k.st.tx_freq_mhz) + " " + k.st.tx_mode);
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
  if (r.list) return {ok, {list_for(r.command->op)}};
  const bool radio_set = is_radio_set(r.command->op);
  if (radio_set && !clients_in_control(k)) return {rejected, {}};
  Reply reply = run(k, s, r, side);
  if (reply.status == ok) watch_full_duplex(k, r, side);
  if (radio_set) show_control(k);
  return reply;
}

void client_connected(app::Kestrel& k) {
  auto& st = k.st;
  if (st.rigctld_clients++ > 0 || st.external_control == "ON") return;
  links::external_start(k);
  k.features.rigctld.control = "ON";
}

void client_disconnected(app::Kestrel& k, const Session& session) {
  auto& st = k.st;
  if (session.id != 0 && clients_key(k) && k.features.rigctld.ptt.client == session.id) {
    features::ptt_off(k);
    app::tell_operator(k,
                       "rigctld: the client that keyed the transmitter has gone: "
                       "transmitter unkeyed");
  }
  if (st.rigctld_clients > 0) --st.rigctld_clients;
  if (st.rigctld_clients > 0) return;
  k.features.rigctld.mode_locked = false;
  if (k.features.rigctld.control != "ON") return;
  k.features.rigctld.control = "OFF";
  if (st.external_control == "ON") links::external_stop(k);
}

bool clients_in_control(const app::Kestrel& k) { return k.st.external_control == "ON"; }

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

}  // namespace kestrel::links::rigctl
