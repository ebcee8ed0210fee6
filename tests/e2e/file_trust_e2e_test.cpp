// Files other users can write, and files that cannot be files at all, on the
// real binary: another user's start-up file and configuration link in a
// directory everyone can write are neither obeyed nor saved through, a named
// pipe as kestrel.conf cannot hold start-up up, and an oversized ft736.cfg is
// refused by name and size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_support.hpp"
#include "e2e/x_display.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

// A user that is neither the one running the tests nor root.
constexpr uid_t other_user = 65534;

bool give_away(const fs::path& p) { return ::lchown(p.c_str(), other_user, other_user) == 0; }

const std::string saved_header = "\"# KESTREL Config file for Version V3.0 10/4/96 Last modified ";

// In a sticky directory everyone can write (as /tmp is), another user has
// left a start-up file that tunes the radio to 146.000 MHz, and an ft736.cfg
// that links to the operator's private file elsewhere.
struct OthersFilesInASharedDirectory : StationOnScreen {
  void SetUp() override {
    StationOnScreen::SetUp();
    if (IsSkipped()) return;
    private_file = elsewhere.path() / "private";
    elsewhere.write("private", "not for anyone\r\n");
    ::chmod(private_file.c_str(), 0600);
    fs::create_symlink(private_file, dir.path() / "ft736.cfg");
    dir.write("startcfg.dat", "MEMORY\r\nIntruder|146.000|0|0|FM|S0|OFF|0|NONE\r\n");
    if (!give_away(dir.path() / "ft736.cfg") || !give_away(dir.path() / "startcfg.dat"))
      GTEST_SKIP() << "only root can make files another user's";
    ::chmod(dir.path().c_str(), 01777);
  }
  test::TempDir elsewhere;
  fs::path private_file;
};

TEST_F(OthersFilesInASharedDirectory, NeitherIsObeyedNorWrittenThroughAndTheOperatorIsTold) {
  frames = [this] { return sim.frames(); };
  kestrel.emplace(dir.path(), QStringList{"--device", QString::fromStdString(sim.path())}, display);
  // The configuration is not read: the operator is told in a box, as for a
  // missing one, and start-up goes on with the defaults once it is closed.
  const std::string box = xdo.wait_for_window("^KESTREL$");
  ASSERT_FALSE(box.empty()) << said();
  ASSERT_TRUE(xdo.focus(box) && xdo.keys({"Return"}));
  ASSERT_TRUE(test::run_events_until([&] { return sent() >= 5; }, wait_ms)) << said();

  const std::string p = dir.path().string();
  EXPECT_TRUE(says("The data directory " + p + " can be written by other users (mode 1777)"));
  EXPECT_TRUE(says("startcfg.dat cannot be used: " + p +
                   "/startcfg.dat belongs to another user (uid 65534)"));
  EXPECT_TRUE(says("ft736.cfg cannot be used: " + p + "/ft736.cfg belongs to another user"));

  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << said();
  ASSERT_TRUE(main.choose_save());
  ASSERT_TRUE(
      test::run_events_until([&] { return !fs::is_symlink(dir.path() / "ft736.cfg"); }, wait_ms))
      << said();
  EXPECT_EQ(elsewhere.read("private"), "not for anyone\r\n") << "the link's target is untouched";
  const std::string saved = read_text(dir.path() / "ft736.cfg");
  EXPECT_EQ(saved.rfind(saved_header, 0), 0u) << "the operator's own file in its place";

  for (const std::string& f : sim.frames())
    EXPECT_NE(frequency_of(f), 146'000'000) << "the other user's start-up file tuned the radio";
}

// kestrel.conf, where the serial device chosen in Setup is kept, is a named
// pipe: opening it to read would wait for a writer for ever.
TEST_F(VirtualRadioStation, KestrelConfAsANamedPipeHoldsNothingUpAndSigtermEndsTheProgram) {
  const fs::path conf = dir.path() / ".config" / "kestrel" / "kestrel.conf";
  fs::create_directories(conf.parent_path());
  ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
  start_on_the_virtual_radio();
  EXPECT_TRUE(says("kestrel.conf cannot be used: " + conf.string() +
                   " is a named pipe (FIFO), not a file"));
  ASSERT_TRUE(kestrel->terminate(wait_ms)) << said();
  kestrel.reset();
  EXPECT_EQ(sim.frames().back(), "00 00 00 00 80") << "CAT off last";
}

// Sparse: the file says its size without taking the disk.
void write_sparse(const fs::path& path, long bytes) {
  std::ofstream big(path, std::ios::binary);
  big.seekp(bytes - 1);
  big.put('\n');
}

TEST_F(VirtualRadioStation, ATwentyMegabyteConfigurationIsRefusedByNameAndSize) {
  ASSERT_FALSE(sim.path().empty());
  write_sparse(dir.path() / "ft736.cfg", 20'000'000);
  frames = [this] { return sim.frames(); };
  // Headless, the box that says it is a line on standard error.
  kestrel.emplace(dir.path(),
                  QStringList{"--headless", "--device", QString::fromStdString(sim.path())});
  EXPECT_TRUE(says("ft736.cfg cannot be used: " + (dir.path() / "ft736.cfg").string() +
                   " is 20000000 bytes, more than the 16 MiB a data file may hold"));
  EXPECT_TRUE(test::run_events_until([&] { return sent() >= 5; }, wait_ms))
      << "start-up goes on with the defaults";
}

}  // namespace
}  // namespace kestrel::e2e
