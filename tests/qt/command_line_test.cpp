#include "qt/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel::qt {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsAreReadIntoTheirFields) {
  const CommandLine cl =
      parse_command_line({"--device", "/dev/pts/7", "--data-dir", "/srv/radio", "--simulate",
                          "--trace-cat", "--rigctld", "4532", "--rigctld-allow-all-local-users",
                          "--rotctld", "rotator.local:4533", "--parport", "/dev/parport1"});
  ASSERT_EQ(cl.action, Action::Run) << cl.error;
  EXPECT_EQ(cl.options.device, "/dev/pts/7");
  EXPECT_EQ(cl.options.data_dir, "/srv/radio");
  EXPECT_TRUE(cl.options.simulate);
  EXPECT_TRUE(cl.options.trace_cat);
  EXPECT_EQ(cl.options.rigctld, "4532");
  EXPECT_TRUE(cl.options.rigctld_allow_all_local_users);
  EXPECT_EQ(cl.options.rotctld, "rotator.local:4533");
  EXPECT_EQ(cl.options.parport, "/dev/parport1");

  const CommandLine none = parse_command_line({});
  EXPECT_EQ(none.action, Action::Run);
  EXPECT_FALSE(none.options.simulate);
  EXPECT_FALSE(none.options.rigctld_allow_all_local_users);
  EXPECT_TRUE(none.options.device.empty());
}

TEST(CommandLine, HelpAndVersionWinAndTheVersionNamesTheProgram) {
  EXPECT_EQ(parse_command_line({"--simulate", "--help"}).action, Action::Help);
  // An unknown option alone is an error, yet a request for the version still wins over it.
  EXPECT_EQ(parse_command_line({"--version", "--bogus"}).action, Action::Version);
  EXPECT_EQ(parse_command_line({"-v"}).action, Action::Version);
  EXPECT_EQ(parse_command_line({"-h"}).action, Action::Help);
  const std::string version = version_text();
  EXPECT_EQ(version, "kestrel " KESTREL_VERSION);
  // Only digits and dots are allowed. Together with the count of two dots below, this gives the
  // version three parts, as in 1.2.3.
  EXPECT_EQ(std::string(KESTREL_VERSION).find_first_not_of("0123456789."), std::string::npos);
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
}

TEST(CommandLine, HelpIsGeneratedFromTheOptionsAndNamesTheProgram) {
  const std::string help = usage_text();
  EXPECT_EQ(help.rfind("Usage: kestrel [options]", 0), 0u) << help;
  for (const char* line : {"--device <PATH>", "--data-dir <DIR>", "--simulate", "--trace-cat",
                           "--rigctld <[HOST:]PORT>", "--rigctld-allow-all-local-users",
                           "Warning: any local user can then tune the", "--rotctld <[HOST:]PORT>",
                           "--parport <DEVICE>", "--help", "--version"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
  // Qt's own options are taken but not offered as KESTREL's.
  EXPECT_EQ(help.find("platform"), std::string::npos);
}

TEST(CommandLine, ValuesMayFollowAnEqualsSignAndQtsOwnOptionsPass) {
  struct Case {
    std::vector<std::string> args;
    std::string device, data_dir, rigctld;
  };
  // Qt options that take a value must swallow it: in the pair -platform offscreen, the second word
  // would otherwise be a stray argument, which is refused like the bare word simulate further
  // down. One dash and two dashes both work.
  const std::vector<Case> cases = {
      {{"--device=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
       "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "", ""},
      {{"--data-dir=.", "--rigctld=0.0.0.0:4532"}, "", ".", "0.0.0.0:4532"},
      {{"-platform", "offscreen", "--device", "/dev/ttyUSB0"}, "/dev/ttyUSB0", "", ""},
      {{"--platform", "xcb", "-style", "Fusion", "-reverse", "--data-dir", "/srv"}, "", "/srv", ""},
      {{"-display", ":1", "-geometry", "800x600", "--rigctld", "4532"}, "", "", "4532"},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    ASSERT_EQ(cl.action, Action::Run) << c.args.front() << ": " << cl.error;
    EXPECT_EQ(cl.options.device, c.device) << c.args.front();
    EXPECT_EQ(cl.options.data_dir, c.data_dir) << c.args.front();
    EXPECT_EQ(cl.options.rigctld, c.rigctld) << c.args.front();
  }
  // An equals sign with nothing after it counts as a missing value, just like an empty separate
  // argument.
  EXPECT_EQ(parse_command_line({"--device="}).action, Action::Error);
  EXPECT_EQ(parse_command_line({"--rigctld=0"}).action, Action::Error);
  // Shortened option names are not completed: -sim does not stand for --simulate.
  EXPECT_EQ(parse_command_line({"-sim"}).action, Action::Error);
}

TEST(CommandLine, BadCommandLinesAreRefusedWithAReason) {
  // The ports just outside the range, 0 and 65536, are refused, as are a host without a port, a
  // port after an empty host, and text that is not a number.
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
      {"--rotctld"},
      {"--rotctld", "0"},
      {"--rotctld", "localhost:"},
      {"simulate"},
  };
  for (const auto& args : cases) {
    const CommandLine cl = parse_command_line(args);
    EXPECT_EQ(cl.action, Action::Error) << args.front() << (args.size() > 1 ? " " + args[1] : "");
    EXPECT_FALSE(cl.error.empty());
  }
  EXPECT_EQ(parse_command_line({"--rigctld", "0.0.0.0:4532"}).options.rigctld, "0.0.0.0:4532");
  // The brackets keep the colons of an IPv6 address apart from the one before the port, and the
  // option keeps the text as it was typed.
  EXPECT_EQ(parse_command_line({"--rigctld", "[::1]:4532"}).action, Action::Run);
  EXPECT_EQ(parse_command_line({"--rotctld=[::1]:4533"}).options.rotctld, "[::1]:4533");
}

}  // namespace
}  // namespace kestrel::qt
