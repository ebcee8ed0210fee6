// The antenna-control program started through the desktop's process starter:
// the data directory's path reaches it whole, whatever characters it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "links/antenna.hpp"
#include "qt/event_wait.hpp"
#include "qt/platform_services.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

namespace fs = std::filesystem;

TEST(TrackerStart, APathWithBlanksQuotesAndShellWordsIsRunAsItIs) {
  test::ensure_qt_app();
  test::TempDir tmp;
  const fs::path dir = tmp.path() / "my \"ham\" data;$(touch pwned)";
  fs::create_directory(dir);
  const fs::path program = dir / links::tracker_file;
  // The stand-in tracker says which file it was started as.
  { std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$0\" > \"$(dirname \"$0\")/started\"\n"; }
  fs::permissions(program, fs::perms::owner_all);

  QtProcessStarter starter;
  EXPECT_EQ(
      starter.start(links::program_command_line(program.string()), links::show_without_activation),
      "");
  ASSERT_TRUE(test::run_events_until([&] { return fs::exists(dir / "started"); }, 5000));
  test::run_events_for(100);
  std::ostringstream said;
  said << std::ifstream(dir / "started").rdbuf();
  EXPECT_EQ(said.str(), program.string());
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(tmp.path() / "pwned"));
}

}  // namespace
}  // namespace kestrel::qt
