/*
 * Turns channel text into Memory values: memory_lines drops comments and blanks, then read_memory
 * takes one line at a time, cuts it with split_memory_line and converts the pieces in field order.
 * It stops at the first piece it cannot use, so the caller gets either a complete Memory or
 * nothing plus a reason in why. No state is kept between calls; the separator is passed in with
 * each line.
 */
#include "storage/memory.hpp"

#include <climits>
#include <cmath>

#include "app/text.hpp"
#include "radio/frequency.hpp"

namespace kestrel::storage {

namespace {

// Written into the port-byte field when a memory leaves the port alone.
constexpr const char* no_port_byte = "NONE";

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Halves round away from zero, so "179.5" gives 180. The limit test is negated so that a NaN fails
// it too, before the cast to int.
std::optional<int> whole_degrees(const std::string& field) {
  if (!app::is_number(field)) return std::nullopt;
  double v = std::round(app::leading_number(field));
  if (!(std::fabs(v) <= INT_MAX)) return std::nullopt;
  return static_cast<int>(v);
}

// The shift field: the direction character, then the amount in kHz (none is 0).
// Only a whole number of kHz that the shift frame can carry is taken.
bool read_shift(const std::string& field, Memory& m) {
  // The field must hold at least one character, or substr(1) would throw; split_memory_line
  // guarantees that. "-600" gives the direction "-" and 600 kHz.
  m.rpt_direction = field.substr(0, 1);
  std::string amount = app::trim(field.substr(1));
  if (amount.empty()) return true;
  if (!app::is_number(amount)) return false;
  double khz = app::leading_number(amount);
  if (!radio::encode_rpt_offset(khz)) return false;
  m.rpt_offset_khz = khz;
  return true;
}

// The port-byte field: "NONE" leaves the port alone, otherwise a byte 0 to 255.
bool read_port_byte(const std::string& field, Memory& m) {
  std::string t = app::trim(field);
  if (t == no_port_byte) return true;
  long long v = 0;
  if (!app::parse_whole(t, v) || v > 255) return false;
  m.parport_byte = static_cast<int>(v);
  return true;
}

}  // namespace

std::vector<std::string> memory_lines(std::string_view content) {
  std::vector<std::string> out;
  for (std::string& line : app::lines_of(content))
    if (!app::is_comment(line) && !app::trim(line).empty()) out.push_back(std::move(line));
  return out;
}

std::optional<MemoryFields> split_memory_line(std::string_view line, std::string_view separator) {
  // An empty separator would match at every search position and never mark a real field end.
  if (separator.empty()) return std::nullopt;
  MemoryFields f;
  std::size_t start = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // Shift, CTCSS mode and tone take their first character whatever it is.
    std::size_t from = i >= 5 ? start + 1 : start;
    // With "|", a line going on "||OFF|0|NONE" after the mode gives the shift "|", then "OFF", "0"
    // and "NONE".
    std::size_t end = from > line.size() ? std::string_view::npos : line.find(separator, from);
    if (end == std::string_view::npos) return std::nullopt;
    f[i] = std::string(line.substr(start, end - start));
    start = end + separator.size();
  }
  f[8] = std::string(line.substr(start));
  return f;
}

std::optional<Memory> read_memory(std::string_view line, std::string_view separator,
                                  std::string& why) {
  std::optional<MemoryFields> f = split_memory_line(line, separator);
  if (!f) {
    why = "fewer than eight field separators " + quoted(std::string(separator));
    return std::nullopt;
  }
  Memory m;
  m.name = (*f)[0];
  m.freq_text = (*f)[1];
  if (!app::is_number(m.freq_text)) {
    why = "the frequency " + quoted(m.freq_text) + " is not a number";
    return std::nullopt;
  }
  m.rx_freq_mhz = app::leading_number(m.freq_text);
  std::optional<int> azimuth = whole_degrees((*f)[2]);
  std::optional<int> elevation = whole_degrees((*f)[3]);
  // When both angles are unusable, only the azimuth is named.
  if (!azimuth || !elevation) {
    why = "the antenna " +
          std::string(azimuth ? "elevation " + quoted((*f)[3]) : "azimuth " + quoted((*f)[2])) +
          " is not a number";
    return std::nullopt;
  }
  m.azimuth = *azimuth;
  m.elevation = *elevation;
  m.mode = (*f)[4];
  if (!read_shift((*f)[5], m)) {
    why = "the repeater shift " + quoted((*f)[5]) +
          " is not a direction followed by a whole number of Khz from 0 to 999999";
    return std::nullopt;
  }
  m.ctcss_mode = (*f)[6];
  // The tone cannot fail the line: text without a leading number gives 0.
  m.ctcss_tone_hz = app::leading_number((*f)[7]);
  if (!read_port_byte((*f)[8], m)) {
    why = "the parallel-port byte " + quoted((*f)[8]) + " is not NONE or a number from 0 to 255";
    return std::nullopt;
  }
  return m;
}

}  // namespace kestrel::storage
