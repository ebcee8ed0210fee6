// Numbers as the data files and the antenna data hold them.
#include "app/text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrel::app {
namespace {

TEST(Text, ShortestAndSignedText) {
  const struct {
    double x;
    const char* shortest;
    const char* signed_text;
  } cases[] = {
      {146.52, "146.52", " 146.52"},
      {-5.5, "-5.5", "-5.5"},
      {0, "0", " 0"},
      {-0.0, "0", " 0"},
      {1e-7, "0.0000001", " 0.0000001"},
      // Below the fifteen decimals kept: zero, without a sign that would not read back.
      {-5.4e-95, "0", " 0"},
      {std::numeric_limits<double>::infinity(), "0", " 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortest(c.x), c.shortest) << c.x;
    EXPECT_EQ(signed_text(c.x), c.signed_text) << c.x;
  }
}

TEST(Text, EveryKindOfLineEndEndsALine) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* text;
    Lines lines;
    bool ended;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}, true},
      {"A\nB\n", {"A", "B"}, true},
      {"A\rB\r", {"A", "B"}, true},
      {"A\rB", {"A", "B"}, false},
      {"A\r\rB\n\nC", {"A", "", "B", "", "C"}, false},
      {"A\n\rB", {"A", "", "B"}, false},
      {"\r\n", {""}, true},
      {"", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(lines_of(c.text), c.lines);
    EXPECT_EQ(ends_with_line_end(c.text), c.ended);
  }
}

}  // namespace
}  // namespace kestrel::app
