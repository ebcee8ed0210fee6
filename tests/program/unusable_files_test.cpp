// Data files that stand under their names but cannot be used: each says why,
// in the same words, once; the start goes on without it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "program/started_station.hpp"
#include "program/startup.hpp"

namespace kestrel::program {
namespace {

namespace fs = std::filesystem;

struct UnusableFiles : ::testing::Test, StartedStation {
  // How many lines of the error window hold `text`.
  long lines_with(const std::string& text) const {
    return std::count_if(errors().begin(), errors().end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }
  fs::path path(const char* name) const { return r.dir.path() / name; }
};

TEST_F(UnusableFiles, TheOptionalStartFilesSayWhyOnceAndTheStartGoesOn) {
  fs::create_directory(path("startcfg.dat"));
  ASSERT_EQ(::mkfifo(path("AQSCALL.DAT").c_str(), 0600), 0);
  fs::create_symlink(path("gone"), path("AQSGROUP.DAT"));
  const std::pair<const char*, const char*> cases[] = {
      {"startcfg.dat", " is a directory, not a file"},
      {"AQSCALL.DAT", " is a named pipe (FIFO), not a file"},
      {"AQSGROUP.DAT", " is a symbolic link to a file that is not there"},
  };
  for (int start = 0; start < 2; ++start) {
    program::start_program(k);  // the pipe must not hold it up
    for (const auto& [name, why] : cases) {
      SCOPED_TRACE(name);
      EXPECT_EQ(lines_with(std::string(name) + " cannot be used: " + path(name).string() + why), 1)
          << "said once, not at every start";
    }
  }
  EXPECT_EQ(st.rx_freq_mhz, 144.2) << "the configuration read as ever";
  EXPECT_NE(m.lbl_notice.caption().find("cannot be used"), std::string::npos)
      << "the status line tells the operator";
}

TEST_F(UnusableFiles, AFileThatReadsAgainIsSaidAgainWhenItNextFails) {
  fs::create_directory(path("startcfg.dat"));
  program::start_program(k);
  fs::remove(path("startcfg.dat"));
  r.dir.write("startcfg.dat", "# nothing\r\n");
  program::start_program(k);
  fs::remove(path("startcfg.dat"));
  fs::create_directory(path("startcfg.dat"));
  program::start_program(k);
  EXPECT_EQ(lines_with("startcfg.dat cannot be used: "), 2);
}

}  // namespace
}  // namespace kestrel::program
