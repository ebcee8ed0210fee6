// Reading rigctld command lines and writing the answers in Hamlib's forms. The
// expected texts are what Hamlib 4.5's own rigctld writes for the same lines.
#include "links/rigctl_protocol.hpp"

#include <gtest/gtest.h>

namespace kestrel::links::rigctl {
namespace {

struct Read {
  std::string long_name;  // "" for a command this server does not offer
  std::string word;
  bool extended;
  char separator;
  std::string vfo;
  std::vector<std::string> args;
  bool complete;
};

std::vector<Read> read_all(std::string_view line, bool vfo_mode) {
  std::vector<Read> out;
  while (std::optional<Request> r = next_request(line, vfo_mode))
    out.push_back({r->command ? std::string(r->command->long_name) : "", r->word, r->extended,
                   r->separator, r->vfo, r->args, r->complete});
  return out;
}

void expect_reads(std::string_view line, bool vfo_mode, const std::vector<Read>& expected) {
  std::vector<Read> got = read_all(line, vfo_mode);
  ASSERT_EQ(got.size(), expected.size()) << line;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Read &g = got[i], &e = expected[i];
    EXPECT_EQ(g.long_name, e.long_name) << line << " #" << i;
    EXPECT_EQ(g.word, e.word) << line << " #" << i;
    EXPECT_EQ(g.extended, e.extended) << line << " #" << i;
    EXPECT_EQ(g.separator, e.separator) << line << " #" << i;
    EXPECT_EQ(g.vfo, e.vfo) << line << " #" << i;
    EXPECT_EQ(g.args, e.args) << line << " #" << i;
    EXPECT_EQ(g.complete, e.complete) << line << " #" << i;
  }
}

using Args = std::vector<std::string>;

TEST(RigctlProtocol, ReadsShortAndLongNamesWithTheirArguments) {
  expect_reads("F 145900000", false, {{"set_freq", "F", false, '\n', "", {"145900000"}, true}});
  // Gpredict writes its frequencies with "%10.0f", so blanks may be doubled.
  expect_reads("F  145900000  ", false, {{"set_freq", "F", false, '\n', "", {"145900000"}, true}});
  expect_reads("\\set_mode USB 2400", false,
               {{"set_mode", "set_mode", false, '\n', "", {"USB", "2400"}, true}});
  expect_reads("S 1 Main", false, {{"set_split_vfo", "S", false, '\n', "", {"1", "Main"}, true}});
  // Gpredict asks for the squelch with the raw byte of get_dcd.
  expect_reads("\x8b", false, {{"get_dcd", "\x8b", false, '\n', "", {}, true}});
  expect_reads("\\chk_vfo", false, {{"chk_vfo", "chk_vfo", false, '\n', "", {}, true}});
  expect_reads("l RAWSTR", false, {{"get_level", "l", false, '\n', "", {"RAWSTR"}, true}});
  // Hamlib's raw bytes of the squelch tone and the lock, and both quits.
  expect_reads("\x90 885 \x91", false,
               {{"set_ctcss_sql", "\x90", false, '\n', "", {"885"}, true},
                {"get_ctcss_sql", "\x91", false, '\n', "", {}, true}});
  expect_reads("\xa2 1 \xa3", false,
               {{"set_lock_mode", "\xa2", false, '\n', "", {"1"}, true},
                {"get_lock_mode", "\xa3", false, '\n', "", {}, true}});
  expect_reads(
      "Q q", false,
      {{"quit", "Q", false, '\n', "", {}, true}, {"quit", "q", false, '\n', "", {}, true}});
}

TEST(RigctlProtocol, ExtendedMarkChoosesTheSeparator) {
  expect_reads("+f", false, {{"get_freq", "f", true, '\n', "", {}, true}});
  expect_reads(";m", false, {{"get_mode", "m", true, ';', "", {}, true}});
  expect_reads("|F 1", false, {{"set_freq", "F", true, '|', "", {"1"}, true}});
  expect_reads(",\\get_vfo", false, {{"get_vfo", "get_vfo", true, ',', "", {}, true}});
}

TEST(RigctlProtocol, OneLineMayHoldSeveralCommands) {
  expect_reads("F 145000000 f +m", false,
               {{"set_freq", "F", false, '\n', "", {"145000000"}, true},
                {"get_freq", "f", false, '\n', "", {}, true},
                {"get_mode", "m", true, '\n', "", {}, true}});
}

TEST(RigctlProtocol, VfoModeTakesTheVfoFirstExceptWhereHamlibTakesNone) {
  expect_reads("F Main 435800000 f Sub", true,
               {{"set_freq", "F", false, '\n', "Main", {"435800000"}, true},
                {"get_freq", "f", false, '\n', "Sub", {}, true}});
  expect_reads("v V VFOB \\get_powerstat", true,
               {{"get_vfo", "v", false, '\n', "", {}, true},
                {"set_vfo", "V", false, '\n', "", {"VFOB"}, true},
                {"get_powerstat", "get_powerstat", false, '\n', "", {}, true}});
}

TEST(RigctlProtocol, ShortLinesAreMarkedIncomplete) {
  expect_reads("F", false, {{"set_freq", "F", false, '\n', "", {}, false}});
  expect_reads("M USB", false, {{"set_mode", "M", false, '\n', "", {"USB"}, false}});
  expect_reads("f", true, {{"get_freq", "f", false, '\n', "", {}, false}});
}

TEST(RigctlProtocol, UnknownCommandsTakeTheRestOfTheLineAndCommentsNothing) {
  // Without its argument count an unknown command's line cannot be read on.
  expect_reads("Z 10 F 1", false, {{"", "Z", false, '\n', "", {}, true}});
  expect_reads("AOS", false, {{"", "AOS", false, '\n', "", {}, true}});
  expect_reads("+\\nonsense", false, {{"", "nonsense", true, '\n', "", {}, true}});
  expect_reads(std::string_view("\0", 1), false,
               {{"", std::string("\0", 1), false, '\n', "", {}, true}});
  expect_reads("# a comment F 1", false, {});
  expect_reads("   \t ", false, {});
  expect_reads("f # the rest", false, {{"get_freq", "f", false, '\n', "", {}, true}});
}

TEST(RigctlProtocol, SemicolonsSeparateCommandsAndMarkTheNextExtended) {
  // As Hamlib's rigctld reads them: the ";" in front of a command is its mark.
  expect_reads(
      "f;m", false,
      {{"get_freq", "f", false, '\n', "", {}, true}, {"get_mode", "m", true, ';', "", {}, true}});
  expect_reads(
      "f;;m;", false,
      {{"get_freq", "f", false, '\n', "", {}, true}, {"get_mode", "m", true, ';', "", {}, true}});
  expect_reads("F 145100000;f", false,
               {{"set_freq", "F", false, '\n', "", {"145100000"}, true},
                {"get_freq", "f", true, ';', "", {}, true}});
  expect_reads(
      "+f; ; +m", false,
      {{"get_freq", "f", true, '\n', "", {}, true}, {"get_mode", "m", true, '\n', "", {}, true}});
}

TEST(RigctlProtocol, AQuestionMarkStandsForAllTheArgumentsOfAListingCommand) {
  expect_reads("M ? f", false,
               {{"set_mode", "M", false, '\n', "", {"?"}, true},
                {"get_freq", "f", false, '\n', "", {}, true}});
  expect_reads("+l ?", false, {{"get_level", "l", true, '\n', "", {"?"}, true}});
  // Not for a command without a list: "?" is then its argument.
  expect_reads("F ?", false, {{"set_freq", "F", false, '\n', "", {"?"}, true}});
  expect_reads("M USB ?", false, {{"set_mode", "M", false, '\n', "", {"USB", "?"}, true}});
}

std::string answer(std::string_view line, bool vfo_mode, const Reply& reply) {
  std::optional<Request> r = next_request(line, vfo_mode);
  return r ? format(*r, reply) : "(nothing)";
}

TEST(RigctlProtocol, AnswersInHamlibsPlainAndExtendedForms) {
  struct Case {
    std::string line;
    bool vfo_mode;
    Reply reply;
    std::string wire;
  } cases[] = {
      {"F 145000000", false, {ok, {}}, "RPRT 0\n"},
      {"F 5", false, {invalid_parameter, {}}, "RPRT -1\n"},
      {"f", false, {ok, {"145900000"}}, "145900000\n"},
      {"m", false, {ok, {"FM", "12000"}}, "FM\n12000\n"},
      {"f", false, {rejected, {}}, "RPRT -9\n"},
      {"+F 145000000", false, {ok, {}}, "set_freq: 145000000\nRPRT 0\n"},
      {"+F abc", false, {invalid_parameter, {}}, "set_freq: abc\nRPRT -1\n"},
      {"+f", false, {ok, {"145900000"}}, "get_freq:\nFrequency: 145900000\nRPRT 0\n"},
      {";f", false, {ok, {"145900000"}}, "get_freq:;Frequency: 145900000;RPRT 0\n"},
      {"|m", false, {ok, {"USB", "2400"}}, "get_mode:|Mode: USB|Passband: 2400|RPRT 0\n"},
      {"|M USB 2400", false, {ok, {}}, "set_mode: USB 2400|RPRT 0\n"},
      {"+f Main", true, {ok, {"145000000"}}, "get_freq: Main\nFrequency: 145000000\nRPRT 0\n"},
      {"+s", false, {ok, {"1", "Sub"}}, "get_split_vfo:\nSplit: 1\nTX VFO: Sub\nRPRT 0\n"},
      {"+\\get_dcd", false, {ok, {"0"}}, "get_dcd:\nDCD: 0\nRPRT 0\n"},
      // Levels and functions come bare, as rigctld writes them.
      {"+l RAWSTR", false, {ok, {"123"}}, "get_level: RAWSTR\n123\nRPRT 0\n"},
      {"+u TONE", false, {ok, {"0"}}, "get_func: TONE\n0\nRPRT 0\n"},
      {"\\chk_vfo", false, {ok, {"0"}}, "0\n"},
      {"+\\chk_vfo", false, {ok, {"1"}}, "ChkVFO: 1\n"},
      {"q", false, {ok, {}}, "RPRT 0\n"},
      {"+q", false, {ok, {}}, "RPRT 0\n"},
      {"Z 10", false, {not_available, {}}, "RPRT -11\n"},
      {"+\\nonsense 1", false, {not_available, {}}, "nonsense:\nRPRT -11\n"},
      // What is echoed never carries a control byte back raw.
      {"+\x1b[2J", false, {not_available, {}}, "\\x1b[2J:\nRPRT -11\n"},
      {"+F \x07\xff", false, {invalid_parameter, {}}, "set_freq: \\x07\\xff\nRPRT -1\n"},
      {"\x1b[2J", false, {not_available, {}}, "RPRT -11\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(answer(c.line, c.vfo_mode, c.reply), c.wire) << c.line;
}

TEST(RigctlProtocol, DumpStateLinesComeOneToALine) {
  EXPECT_EQ(answer("\\dump_state", false, {ok, {"1", "1010", "", "done"}}), "1\n1010\n\ndone\n");
  EXPECT_EQ(answer("+\\dump_state", false, {ok, {"1", "done"}}), "dump_state:\n1\ndone\nRPRT 0\n");
}

}  // namespace
}  // namespace kestrel::links::rigctl
