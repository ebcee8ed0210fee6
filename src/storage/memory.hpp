// The memory file: one line of memory.dat per channel (name, frequency, antenna
// position, mode, repeater shift, CTCSS, parallel-port byte), read into a typed
// memory. Recalling one is operating/memory_recall.hpp.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kestrel.hpp"

namespace kestrel::storage {

inline constexpr const char* memory_file = "memory.dat";

// The memory lines of memory.dat's text, in file order: empty lines, blank lines
// and lines starting with "#" are comments.
std::vector<std::string> memory_lines(std::string_view content);

// The nine fields of a memory line. Each field ends at the next separator;
// fields 6 to 8 (shift, CTCSS mode, tone) are at least one character long, so a
// separator as their first character belongs to them. The ninth field runs to the
// end of the line. Nothing when the line has fewer than eight separators.
using MemoryFields = std::array<std::string, 9>;
std::optional<MemoryFields> split_memory_line(std::string_view line, std::string_view separator);

// A memory line read into the values recall applies.
struct Memory {
  std::string name;
  std::string freq_text;  // field 2 as written, for the band-return table
  double rx_freq_mhz = 0;
  int azimuth = 0;
  int elevation = 0;
  std::string mode;
  std::string rpt_direction;  // the shift field's first character
  double rpt_offset_khz = 0;
  std::string ctcss_mode;
  double ctcss_tone_hz = 0;
  std::optional<int> parport_byte;  // nothing for "NONE"
};

// Reads a memory line; on failure `why` says which part cannot be used.
std::optional<Memory> read_memory(std::string_view line, std::string_view separator,
                                  std::string& why);

}  // namespace kestrel::storage
