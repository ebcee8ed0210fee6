#include "storage/memory.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrel::storage {
namespace {

using Lines = std::vector<std::string>;

// Blank lines, lines of spaces and lines starting with "#" are dropped. What remains keeps the
// file's order, which is why Zulu stays ahead of Alpha, and loses its CR LF ending.
TEST(MemoryFile, ListsExactlyTheMemoryLinesInFileOrder) {
  EXPECT_EQ(memory_lines("# memories\r\n"
                         "Zulu|145.6|0|0|FM|-600|OFF|0|NONE\r\n"
                         "\r\n"
                         "#  a comment between\r\n"
                         "Alpha|146.52|0|0|FM|S0|OFF|0|NONE\r\n"
                         "   \r\n"
                         "Mike|433.5|0|0|FM|S0|OFF|0|NONE\r\n"
                         "\r\n"
                         "# the end\r\n"
                         "\r\n"),
            (Lines{"Zulu|145.6|0|0|FM|-600|OFF|0|NONE", "Alpha|146.52|0|0|FM|S0|OFF|0|NONE",
                   "Mike|433.5|0|0|FM|S0|OFF|0|NONE"}));
  EXPECT_EQ(memory_lines("A|1\nB|2"), (Lines{"A|1", "B|2"})) << "LF ends, last line unended";
}

struct SplitCase {
  const char* line;
  const char* separator;
  std::optional<MemoryFields> fields;
};

// A split gives either all nine fields or nullopt, never a partial result. Too few separators, a
// separator that does not occur in the line, an empty separator and an empty line all give
// nullopt. The separator may be longer than one character, as "::" shows.
TEST(MemoryLine, SplitsIntoNineFields) {
  const SplitCase cases[] = {
      {"Club|146.94|10|20|FM|-600|ENCODE|88.5|NONE", "|",
       MemoryFields{"Club", "146.94", "10", "20", "FM", "-600", "ENCODE", "88.5", "NONE"}},
      {"Club::146.94::0::0::FM::S0::OFF::0::3",
       "::", MemoryFields{"Club", "146.94", "0", "0", "FM", "S0", "OFF", "0", "3"}},
      // Fields 2 to 5 may be empty; the last field runs to the end of the line.
      {"|||||S0|OFF|0|NONE|more", "|",
       MemoryFields{"", "", "", "", "", "S0", "OFF", "0", "NONE|more"}},
      // Fields 6 to 8 are at least one character: a separator there belongs to them.
      {"A|1|2|3|FM|S0||0|5|NONE", "|",
       MemoryFields{"A", "1", "2", "3", "FM", "S0", "|0", "5", "NONE"}},
      {"Club|146.94|0|0|FM|S0|OFF|0", "|", std::nullopt},
      {"Club;146.94;0;0;FM;S0;OFF;0;NONE", "|", std::nullopt},
      {"Club|146.94|0|0|FM|S0|OFF|0|NONE", "", std::nullopt},
      {"", "|", std::nullopt},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(split_memory_line(c.line, c.separator), c.fields) << c.line;
}

}  // namespace
}  // namespace kestrel::storage
