#include "storage/config.hpp"

#include <climits>
#include <cstdint>
#include <initializer_list>

#include "app/data_files.hpp"
#include "app/messages.hpp"
#include "app/text.hpp"

namespace kestrel::storage {

namespace {

using app::Station;
using app::Variant;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool has_control_byte(std::string_view text) {
  for (char c : text)
    if (is_control(static_cast<unsigned char>(c))) return true;
  return false;
}

// The radio's AQS takes the callsign as printable ASCII characters; anything
// else would go out as bytes the radio shows as garbage.
bool is_printable_ascii(std::string_view text) {
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

// A file's text quoted into a message: long or binary junk is cut short.
std::string quoted_for_message(const std::string& text) {
  constexpr std::size_t most = 40;
  std::string shown;
  for (char c : text.substr(0, most)) shown += is_printable_ascii(std::string_view(&c, 1)) ? c : '?';
  return "\"" + shown + (text.size() > most ? "...\"" : "\"");
}

// Takes the fields one after the other and remembers the first fault. Once a
// fault is found nothing more is read: a field of the wrong kind usually means
// a field went missing or was added further up, so the fields after it would
// land in the wrong settings. What was read before the fault is kept (the
// callsign and band settings of a file cut short are still the operator's);
// what could not be read keeps its default.
class Loader {
 public:
  explicit Loader(std::string_view text) : in_(text) {}

  bool failed() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }
  // What was read but not taken as it stands; reading goes on.
  const std::vector<std::string>& notes() const { return notes_; }
  void note_last(const std::string& text) {
    notes_.push_back(std::string(config_file_name) + " line " + std::to_string(field_.line) +
                     ", field " + std::to_string(field_.number) + ": " + text);
  }

  // The next field, for the setting `what`; nothing after a fault or at the end,
  // or when it holds a control byte (a NUL, binary junk): no setting can use
  // one, and in a file this shape it means the file is damaged from here on.
  const CfgField* take(const std::string& what) {
    const CfgField* f = take_any(what);
    if (f && has_control_byte(f->text)) {
      fault(*f, "holds a control byte, which no setting can hold", what);
      return nullptr;
    }
    return f;
  }

  // The next field whatever it holds (a comment may hold anything).
  const CfgField* take_any(const std::string& what) {
    if (failed()) return nullptr;
    auto f = in_.next();
    if (!f) {
      std::string file = config_file_name;
      problem_ = seen_ ? file + " ends early after line " + std::to_string(field_.line) +
                             ", field " + std::to_string(field_.number) + ": there is no " + what +
                             " and no setting after it."
                       : file + " is empty: there is no " + what + " and no setting after it.";
      return nullptr;
    }
    field_ = std::move(*f);
    seen_ = true;
    return &field_;
  }

  void wrong_kind(const CfgField& f, const std::string& expected, const std::string& what) {
    fault(f, "is not " + expected, what);
  }

  void fault(const CfgField& f, const std::string& statement, const std::string& what) {
    problem_ = std::string(config_file_name) + " line " + std::to_string(f.line) + ", field " +
               std::to_string(f.number) + ": " + quoted_for_message(f.text) + " " + statement +
               " (" + what + ")";
  }

 private:
  FieldReader in_;
  CfgField field_;
  bool seen_ = false;
  std::string problem_;
  std::vector<std::string> notes_;
};

void read_text(Loader& in, std::string& out, const std::string& what) {
  if (auto f = in.take(what)) out = f->text;
}

void skip_field(Loader& in, const std::string& what) { in.take(what); }

// Numeric conversion of the text: the leading number, 0 for text that is none.
void read_number(Loader& in, double& out, const std::string& what) {
  if (auto f = in.take(what)) out = app::leading_number(f->text);
}

// 0/1 flags: numeric conversion, kept inside the range of an int.
void read_flag(Loader& in, int& out, const std::string& what) {
  double v = 0;
  read_number(in, v, what);
  if (in.failed()) return;
  out = v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Text when it came quoted, a number when it came bare. A bare field that is not
// a number (a mode typed without quotes) stays text rather than turning into 0.
void read_variant(Loader& in, Variant& out, const std::string& what) {
  auto f = in.take(what);
  if (!f) return;
  if (!f->quoted && app::is_number(f->text))
    out = Variant::number(app::leading_number(f->text));
  else
    out = Variant::text(f->text);
}

// A field that must hold a whole number (an optional sign, then digits).
bool read_whole(Loader& in, long long lo, long long hi, long long& out, const std::string& what) {
  auto f = in.take(what);
  if (!f) return false;
  std::string t = app::trim(f->text);
  bool negative = !t.empty() && t[0] == '-';
  std::string digits = !t.empty() && (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
  long long v = 0;
  if (digits.empty() || is_blank(digits[0]) || !app::parse_whole(digits, v)) {
    in.wrong_kind(*f, "a whole number", what);
    return false;
  }
  if (negative) v = -v;
  if (v < lo || v > hi) {
    in.wrong_kind(*f, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                  what);
    return false;
  }
  out = v;
  return true;
}

void read_int(Loader& in, int& out, const std::string& what) {
  long long v = 0;
  if (read_whole(in, INT_MIN, INT_MAX, v, what)) out = static_cast<int>(v);
}

// A field that must hold a number, fraction and sign allowed.
void read_decimal(Loader& in, double& out, const std::string& what) {
  auto f = in.take(what);
  if (!f) return;
  if (!app::is_number(f->text)) return in.wrong_kind(*f, "a number", what);
  out = app::leading_number(f->text);
}

// The pause in front of every frame is waited out by the event loop, so a long
// one holds nothing up; but a count that makes it longer than a second would
// leave the radio minutes behind the window on any multi-frame action.
void read_delay_count(Loader& in, std::uint32_t& out) {
  long long count = 0;
  if (!read_whole(in, 0, UINT32_MAX, count, "delay count")) return;
  if (count > max_cat_delay_count) {
    in.note_last("delay count " + std::to_string(count) + " is more than " +
                 std::to_string(max_cat_delay_count) + " (1 s in front of every frame); " +
                 std::to_string(max_cat_delay_count) + " is used");
    count = max_cat_delay_count;
  }
  out = static_cast<std::uint32_t>(count);
}

// Lines 2 to 20 of the file, in the order the writer puts them down. Returns
// the fault, or nothing when every field was read; what was capped goes to `notes`.
std::string read_settings(std::string_view text, Station& st, std::vector<std::string>* notes) {
  Loader in(text);

  // Comment and empty fields may stand before the callsign (the header line,
  // notes written by hand); the first other field is the callsign. A quoted
  // empty field is a callsign too: the one a station without a callsign saves.
  const CfgField* call = nullptr;
  do {
    call = in.take_any("callsign");
  } while (call && ((call->text.empty() && !call->quoted) || call->text.starts_with('#')));
  if (call && !is_printable_ascii(call->text)) {
    in.fault(*call, "holds bytes other than printable ASCII characters", "callsign");
    call = nullptr;
  }
  if (call) st.callsign = call->text;

  read_text(in, st.module_6m, "6 m module flag");
  read_text(in, st.module_220, "220 MHz module flag");
  read_text(in, st.module_23cm, "23 cm module flag");
  read_text(in, st.rx_converter, "receive converter flag");
  read_number(in, st.rx_conv_factor_mhz, "converter factor");

  read_int(in, st.comm_port, "comm port");
  read_text(in, st.cfg_serial_settings, "serial settings");

  read_number(in, st.rx_freq_mhz, "receive frequency");
  read_number(in, st.step_divisor, "tuning step");

  read_text(in, st.rpt_direction, "repeater shift");
  read_text(in, st.ctcss_mode, "CTCSS mode");
  skip_field(in, "empty field after the CTCSS mode");

  read_flag(in, st.afc_active, "AFC flag");
  read_flag(in, st.afc_disc, "discriminator AFC flag");
  double step_10hz = 0;
  read_number(in, step_10hz, "AFC step");
  if (!in.failed()) st.afc_step_mhz = step_10hz / 100000;

  read_number(in, st.band_freq[app::band_2m], "2 m band frequency");
  read_number(in, st.band_freq[app::band_70cm], "70 cm band frequency");
  read_number(in, st.band_freq[app::band_220], "1.25 m band frequency");
  read_number(in, st.band_freq[app::band_6m], "6 m band frequency");
  read_number(in, st.band_freq[app::band_23cm], "23 cm band frequency");

  read_variant(in, st.start_mode, "start mode");
  read_variant(in, st.park_azimuth, "antenna park azimuth");
  read_variant(in, st.park_elevation, "antenna park elevation");
  read_variant(in, st.watchdog_minutes, "watchdog interval");

  read_delay_count(in, st.cat_delay_count);
  read_text(in, st.smeter_polling, "S-meter polling flag");
  read_decimal(in, st.utc_offset_hours, "UTC offset");
  read_int(in, st.parallel_port_address, "parallel port address");

  read_variant(in, st.meter_hyst_low, "low S-meter hysteresis");
  read_variant(in, st.meter_hyst_high, "high S-meter hysteresis");
  read_text(in, st.field_separator, "field separator");

  read_number(in, st.prio1_freq_mhz, "priority 1 frequency");
  read_variant(in, st.prio1_mode, "priority 1 mode");
  read_number(in, st.prio2_freq_mhz, "priority 2 frequency");
  read_variant(in, st.prio2_mode, "priority 2 mode");
  read_variant(in, st.wisp_interval_ms, "WiSP interval");
  if (notes) *notes = in.notes();
  return in.problem();
}

// What the file says is shown where the operator sees it.
void show_settings(app::Kestrel& k) {
  const Station& st = k.st;
  k.frm_diagnostic.txt_meter_hyst_low.set_text(st.meter_hyst_low.as_text());
  k.frm_diagnostic.txt_meter_hyst_high.set_text(st.meter_hyst_high.as_text());
  k.frm_main.txt_status.set_caption(st.callsign);
  // The 13 cm band needs both a converter and a factor to convert with.
  if (st.rx_conv_factor_mhz > 0 && st.rx_converter == "TRUE") {
    k.frm_main.opt_12cm.set_enabled(true);
    k.frm_main.opt_12cm.set_strike_through(false);
  }
  // The set-up dialogs open showing what the file says: a module box is ticked
  // only for "TRUE" exactly, and a port outside 1..4 selects no option.
  auto& rig = k.frm_rig_setup;
  const std::pair<ui::Control*, const std::string*> modules[] = {
      {&rig.chk_6m, &st.module_6m},
      {&rig.chk_220, &st.module_220},
      {&rig.chk_23cm, &st.module_23cm},
      {&rig.chk_rx_conv, &st.rx_converter}};
  for (const auto& [box, flag] : modules)
    if (*flag == "TRUE") box->set_checked(true);
  if (ui::Control* port = k.frm_setup_comm.comm_option(st.comm_port)) port->select();
}

// A text value as the file holds it. The format has no escape for a double
// quote, so one inside the text would end the field early and shift every
// later setting; it is left out instead.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text)
    if (c != '"') out += c;
  return out + "\"";
}

std::string bare(double x) { return app::shortest(x); }

std::string as_written(const Variant& v) { return v.is_text ? quoted(v.str) : bare(v.num); }

std::string line(std::initializer_list<std::string> fields) {
  std::string out;
  bool first = true;
  for (const auto& f : fields) {
    if (!first) out += ',';
    out += f;
    first = false;
  }
  return out + "\r\n";
}

std::string configuration_text(const app::Kestrel& k) {
  const Station& st = k.st;
  const auto& band = st.band_freq;
  return line({quoted("# KESTREL Config file for Version " + st.program_version +
                      " Last modified " + app::now_text(k))}) +
         line({quoted(st.callsign)}) +
         line({quoted(st.module_6m), quoted(st.module_220), quoted(st.module_23cm),
               quoted(st.rx_converter), quoted(app::signed_text(st.rx_conv_factor_mhz))}) +
         // The port settings are fixed and a saved file always starts on 144.200 MHz.
         line({std::to_string(st.comm_port), quoted("4800,n,8,2")}) +
         line({quoted("144.200"), bare(st.step_divisor)}) +
         line({quoted(st.rpt_direction), quoted(st.ctcss_mode), ""}) +
         // The AFC step is kept in units of 10 Hz.
         line({std::to_string(st.afc_active), std::to_string(st.afc_disc),
               bare(st.afc_step_mhz * 100000)}) +
         line({quoted(app::signed_text(band[app::band_2m])),
               quoted(app::signed_text(band[app::band_70cm])),
               quoted(app::signed_text(band[app::band_220])),
               quoted(app::signed_text(band[app::band_6m])),
               quoted(app::signed_text(band[app::band_23cm]))}) +
         line({as_written(st.start_mode)}) +
         line({as_written(st.park_azimuth), as_written(st.park_elevation)}) +
         line({as_written(st.watchdog_minutes)}) + line({std::to_string(st.cat_delay_count)}) +
         line({quoted(st.smeter_polling)}) + line({bare(st.utc_offset_hours)}) +
         line({std::to_string(st.parallel_port_address)}) +
         line({as_written(st.meter_hyst_low), as_written(st.meter_hyst_high)}) +
         line({quoted(st.field_separator)}) +
         line({bare(st.prio1_freq_mhz), as_written(st.prio1_mode)}) +
         line({bare(st.prio2_freq_mhz), as_written(st.prio2_mode)}) +
         line({as_written(st.wisp_interval_ms)});
}

}  // namespace

void FieldReader::skip_line_end() {
  if (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
  number_ = 0;
}

std::optional<CfgField> FieldReader::next() {
  if (pos_ >= s_.size() && !after_comma_) return std::nullopt;
  after_comma_ = false;
  CfgField f;
  f.line = line_;
  f.number = ++number_;
  while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
  auto field_end = [this] { return pos_ >= s_.size() || s_[pos_] == ',' || at_line_end(); };
  if (pos_ < s_.size() && s_[pos_] == '"') {
    f.quoted = true;
    std::size_t start = ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"' && !at_line_end()) ++pos_;
    f.text = s_.substr(start, pos_ - start);
    while (!field_end()) ++pos_;
  } else {
    std::size_t start = pos_;
    while (!field_end()) ++pos_;
    std::size_t end = pos_;
    while (end > start && is_blank(s_[end - 1])) --end;
    f.text = s_.substr(start, end - start);
  }
  if (pos_ < s_.size()) {
    if (s_[pos_] == ',') {
      ++pos_;
      after_comma_ = true;
    } else {
      skip_line_end();
    }
  }
  return f;
}

void default_settings(Station& st) {
  st.callsign.clear();
  st.module_6m = st.module_220 = st.module_23cm = st.rx_converter = "FALSE";
  st.rx_conv_factor_mhz = 0;
  st.comm_port = 1;
  st.cfg_serial_settings = "4800,n,8,2";
  st.rx_freq_mhz = 144.2;
  st.step_divisor = 200;
  st.rpt_direction = "S";
  st.ctcss_mode = "OFF";
  st.afc_active = 0;
  st.afc_disc = 0;
  st.afc_step_mhz = 0.0001;  // 100 Hz per discriminator step
  st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
  st.start_mode = Variant::text("FM");
  st.park_azimuth = Variant::number(0);
  st.park_elevation = Variant::number(0);
  st.watchdog_minutes = Variant::number(10);
  st.cat_delay_count = 30000;  // about 30 ms between frames
  st.smeter_polling = "TRUE";
  st.utc_offset_hours = 0;
  st.parallel_port_address = 0;  // no parallel port
  // A dead band around the middle of the meter byte for the discriminator AFC.
  st.meter_hyst_low = Variant::number(120);
  st.meter_hyst_high = Variant::number(136);
  st.field_separator = "|";
  st.prio1_freq_mhz = 146.52;
  st.prio1_mode = Variant::text("FM");
  st.prio2_freq_mhz = 446.0;
  st.prio2_mode = Variant::text("FM");
  st.wisp_interval_ms = Variant::number(5000);
}

ConfigResult load_configuration(app::Kestrel& k) {
  default_settings(k.st);
  std::string problem;
  std::vector<std::string> notes;
  if (auto text = app::read_data_file(k, config_file_name))
    problem = read_settings(*text, k.st, &notes);
  else if (const std::string why = k.svc.files.refusal(config_file_name); !why.empty())
    problem = std::string(config_file_name) + " cannot be used: " + why + ".";
  else
    problem = "Cannot read " + k.svc.files.path_of(config_file_name) +
              ": the file is missing or unreadable.";
  show_settings(k);
  // After the port's option button is selected, whose action forgets a path.
  k.st.comm_device = k.svc.devices.saved();
  k.frm_setup_comm.cbo_comm_device.set_caption(k.st.comm_device);
  for (const std::string& note : notes) app::error_print_timed(k, " " + note);
  if (problem.empty()) return {};
  std::string message = problem +
                        "\n\nKESTREL starts with default settings for what could not be read "
                        "(2 m at 144.200 MHz, FM, comm port 1, S-meter polling on). " +
                        config_file_name +
                        " is not changed unless you save the configuration (File, Save Current "
                        "Setup Configuration).";
  app::message_box(k, message);
  return {false, message};
}

namespace {

// What a save wrote, and where: the operator sees that it happened.
std::string saved_text(const app::Kestrel& k) {
  const std::string device =
      k.st.comm_device.empty()
          ? "no serial device (port " + std::to_string(k.st.comm_port) + " is used)"
          : "the serial device " + k.st.comm_device;
  return "Saved the configuration to " + k.svc.files.path_of(config_file_name) + ", and " + device +
         " to " + k.svc.devices.where();
}

}  // namespace

ConfigResult save_configuration(app::Kestrel& k) {
  std::string why = k.svc.files.replace(config_file_name, configuration_text(k));
  std::string message;
  if (!why.empty())
    message = "The configuration was not saved to " + k.svc.files.path_of(config_file_name) +
              ": " + why + "\n\nThe previous " + config_file_name + " is left as it was.";
  // The device path goes whether or not ft736.cfg could be written: each is a
  // file of its own, and neither failure should cost the other its save.
  if (std::string device_why = k.svc.devices.save(k.st.comm_device); !device_why.empty())
    message += (message.empty() ? "" : "\n\n") + std::string("The serial device was not saved: ") +
               device_why;
  if (message.empty()) {
    app::tell_operator(k, saved_text(k));
    return {};
  }
  app::message_box(k, message);
  return {false, message};
}

void wire_config(app::Kestrel& k) {
  k.frm_main.options_save_current.on_click = [&k] { save_configuration(k); };
}

}  // namespace kestrel::storage
