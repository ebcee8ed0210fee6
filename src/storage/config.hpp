// ft736.cfg: the station's settings as one positional, comma-delimited text file.
// It is read once at start-up and written whole only when the operator asks for
// it (File, "Save Current Setup Configuration").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kestrel.hpp"

namespace kestrel::storage {

inline constexpr const char* config_file_name = "ft736.cfg";
// The longest pacing count taken: 1 s in front of every frame.
inline constexpr long long max_cat_delay_count = 1'000'000;

// One field of the comma-delimited stream, with where it stood for messages.
struct CfgField {
  std::string text;
  bool quoted = false;  // it was written inside double quotes
  int line = 0;         // the file's line it starts on, from 1
  int number = 0;       // its place on that line, from 1
};

// Reads the fields the way the file's writer puts them down: commas and line
// ends both end a field (CR LF, LF or a lone CR), so fields are taken one after
// the other whatever lines they are on. A quoted field runs to its closing quote
// and may hold commas; anything between that quote and the next comma or line
// end is ignored. A quote left open ends at the line end, so one stray quote
// cannot swallow the rest of the file. Leading blanks of an unquoted field are
// skipped, and so are its trailing blanks ("TRUE " from a hand edit still reads
// as "TRUE"). A comma followed by a line end or the end of the text leaves an
// empty field; the line end after a line's last field does not.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : s_(text) {}
  // The next field, or nothing once the text is used up.
  std::optional<CfgField> next();

 private:
  bool at_line_end() const { return pos_ < s_.size() && (s_[pos_] == '\r' || s_[pos_] == '\n'); }
  void skip_line_end();

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int number_ = 0;            // fields started on the current line
  bool after_comma_ = false;  // the last field ended at a comma
};

// What a load or a save came to: ok, or the text that was shown to the operator.
struct ConfigResult {
  bool ok = true;
  std::string problem;
};

// The settings an operator starts with when ft736.cfg cannot be read: 2 m at
// 144.200 MHz, FM, comm port 1, S-meter polling on, "|" between selection fields.
void default_settings(app::Station& st);

// Reads ft736.cfg into the settings and shows what the file says (hysteresis on
// the diagnostic window, the callsign in the status panel, the 13 cm button).
// A missing, short or malformed file is reported in a message box naming the
// line and field; the settings that could not be read keep their defaults and
// the file is left alone.
ConfigResult load_configuration(app::Kestrel& k);

// Writes the 20 lines of ft736.cfg from the current settings through a
// temporary file renamed over the old one. Silent on success; a failed write is
// reported in a message box and leaves the old file as it was.
ConfigResult save_configuration(app::Kestrel& k);

// File, "Save Current Setup Configuration".
void wire_config(app::Kestrel& k);

}  // namespace kestrel::storage
