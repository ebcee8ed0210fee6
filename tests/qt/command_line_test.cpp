#include "qt/command_line.hpp"

#include <gtest/gtest.h>

namespace kestrel::qt {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsAreReadIntoTheirFields) {
  const CommandLine cl =
      parse_command_line({"--device", "/dev/pts/7", "--data-dir", "/srv/radio", "--simulate",
                          "--trace-cat", "--rigctld", "4532", "--parport", "/dev/parport1"});
  ASSERT_EQ(cl.action, Action::Run) << cl.error;
  EXPECT_EQ(cl.options.device, "/dev/pts/7");
  EXPECT_EQ(cl.options.data_dir, "/srv/radio");
  EXPECT_TRUE(cl.options.simulate);
  EXPECT_TRUE(cl.options.trace_cat);
  EXPECT_EQ(cl.options.rigctld, "4532");
  EXPECT_EQ(cl.options.parport, "/dev/parport1");

  const CommandLine none = parse_command_line({});
  EXPECT_EQ(none.action, Action::Run);
  EXPECT_FALSE(none.options.simulate);
  EXPECT_TRUE(none.options.device.empty());
}

TEST(CommandLine, HelpAndVersionWinAndTheVersionNamesTheProgram) {
  EXPECT_EQ(parse_command_line({"--simulate", "--help"}).action, Action::Help);
  EXPECT_EQ(parse_command_line({"--version", "--bogus"}).action, Action::Version);
  EXPECT_EQ(version_text(), "KESTREL V3.0 10/4/96");
  EXPECT_NE(usage_text().find("--rigctld [HOST:]PORT"), std::string::npos);
}

TEST(CommandLine, BadCommandLinesAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--device"},
      {"--device", ""},
      {"--data-dir"},
      {"--rigctld"},
      {"--rigctld", "0"},
      {"--rigctld", "65536"},
      {"--rigctld", "host:"},
      {"--rigctld", ":4532"},
      {"--rigctld", "45x2"},
      {"--rigctld", "123456"},
      {"simulate"},
  };
  for (const auto& args : cases) {
    const CommandLine cl = parse_command_line(args);
    EXPECT_EQ(cl.action, Action::Error) << args.front() << (args.size() > 1 ? " " + args[1] : "");
    EXPECT_FALSE(cl.error.empty());
  }
  EXPECT_EQ(parse_command_line({"--rigctld", "0.0.0.0:4532"}).options.rigctld, "0.0.0.0:4532");
  EXPECT_EQ(parse_command_line({"--rigctld", "[::1]:4532"}).action, Action::Run);
}

}  // namespace
}  // namespace kestrel::qt
