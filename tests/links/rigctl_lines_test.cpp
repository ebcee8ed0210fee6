// A rigctld client's bytes cut into lines: line ends of every kind, pieces cut
// anywhere, the overlong line refused once, and the half-sent tail kept back.
#include "links/rigctl_lines.hpp"

#include <gtest/gtest.h>

namespace kestrel::links::rigctl {
namespace {

constexpr std::size_t max = LineSplitter::max_line;
const std::string refused = "(refused)";

// Feeds the pieces one by one, taking every line after each; what came out.
std::vector<std::string> split(const std::vector<std::string>& pieces, LineSplitter& lines) {
  std::vector<std::string> out;
  for (const std::string& piece : pieces) {
    lines.feed(piece);
    while (std::optional<LineSplitter::Piece> p = lines.next())
      out.push_back(p->overlong ? refused : p->text);
  }
  return out;
}

TEST(RigctlLines, CutsLinesWhereverThePiecesEnd) {
  using Lines = std::vector<std::string>;
  const std::string longest(max, 'f');
  const std::string overlong(max + 1, 'F');
  struct Case {
    std::string story;
    Lines pieces;
    Lines lines;
    std::size_t held;  // what stays back at the end
  } cases[] = {
      {"LF", {"f\nm\n"}, {"f", "m"}, 0},
      {"CR LF", {"f\r\nm\r\n"}, {"f", "m"}, 0},
      {"lone CR", {"f\rm\r"}, {"f", "m"}, 0},
      {"CR LF cut between CR and LF", {"f\r", "\nm\n"}, {"f", "m"}, 0},
      {"CR then an empty line", {"f\r", "\r\n"}, {"f", ""}, 0},
      {"a line in three pieces", {"F 14", "5500", "000\n"}, {"F 145500000"}, 0},
      {"the half-sent tail stays back", {"f\nF 1455"}, {"f"}, 6},
      {"empty lines are lines", {"\n\n"}, {"", ""}, 0},
      {"bytes of every kind pass",
       {std::string("\0\x8b\xff\n", 4)},
       {std::string("\0\x8b\xff", 3)},
       0},
      {"the longest line is taken", {longest + "\n"}, {longest}, 0},
      {"an overlong line with its end", {overlong + "\nf\n"}, {refused, "f"}, 0},
      {"an overlong line is refused before its end",
       {overlong, overlong, overlong + "\nf\n"},
       {refused, "f"},
       0},
      {"refused once, and the next line counts again",
       {overlong, "x\r\n", overlong + "\n"},
       {refused, refused},
       0},
  };
  for (const Case& c : cases) {
    LineSplitter lines;
    EXPECT_EQ(split(c.pieces, lines), c.lines) << c.story;
    EXPECT_EQ(lines.held(), c.held) << c.story;
  }
}

TEST(RigctlLines, WhatIsHeldStaysBoundedWhateverComes) {
  LineSplitter lines;
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 1000; ++i) {
    lines.feed(chunk);
    while (lines.next()) {
    }
    ASSERT_LE(lines.held(), max + chunk.size());
  }
}

}  // namespace
}  // namespace kestrel::links::rigctl
