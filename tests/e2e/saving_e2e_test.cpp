// Saving the configuration on the real binary, as the operator does it: File,
// "Save Current Setup Configuration" on the real window. A linked ft736.cfg is
// saved through its link, and a save killed while it writes leaves nothing
// behind once the program has started again.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"
#include "e2e/x_display.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

const std::string saved_header = "\"# KESTREL Config file for Version V3.0 10/4/96 Last modified ";

// The names in `dir` that a rewrite of `file` gives its temporary file.
std::vector<std::string> temp_files_of(const fs::path& dir, const std::string& file) {
  std::vector<std::string> found;
  const std::string prefix = "." + file + ".";
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  }
  return found;
}

struct Saving : StationOnScreen {
  // Starts KESTREL on the virtual radio, shown on the test's display or, with
  // `on_screen` false, offscreen; true once its whole start-up is on the wire,
  // read from the ft736.cfg there is.
  bool start_kestrel(bool on_screen) {
    const std::size_t before = sim.frames().size();
    kestrel.emplace(dir.path(), QStringList{"--device", QString::fromStdString(sim.path())},
                    on_screen ? display : std::string());
    const bool started = test::run_events_until(
        [&] { return sim.frames().size() >= before + start_up_frames; }, wait_ms);
    const Frames all = sim.frames();
    EXPECT_EQ(Frames(all.begin() + static_cast<long>(std::min(before, all.size())), all.end()),
              example_start_up());
    return started;
  }
  // File, Save on the real window; true once `saved()` says the save is done.
  bool save(const std::function<bool()>& saved) {
    MainWindowOnScreen main(xdo);
    if (!main.found() || !main.choose_save()) return false;
    return test::run_events_until(saved, wait_ms);
  }
};

TEST_F(Saving, ALinkedConfigurationStaysALinkAndItsTargetTakesTheSave) {
  // The operator keeps the real file with the station's other papers.
  const fs::path station = dir.path() / "station";
  fs::create_directory(station);
  dir.write("station/my.cfg", config);
  fs::create_symlink("station/my.cfg", dir.path() / "ft736.cfg");
  ASSERT_TRUE(start_kestrel(true)) << kestrel->output();

  // Done when the target changed, or when the link was replaced by a file.
  ASSERT_TRUE(save([&] {
    return read_text(station / "my.cfg") != config || !fs::is_symlink(dir.path() / "ft736.cfg");
  })) << kestrel->output();
  EXPECT_TRUE(fs::is_symlink(dir.path() / "ft736.cfg"));
  EXPECT_EQ(fs::read_symlink(dir.path() / "ft736.cfg"), "station/my.cfg");
  const std::string saved = read_text(station / "my.cfg");
  EXPECT_EQ(saved.rfind(saved_header, 0), 0u) << saved;
  EXPECT_EQ(saved.find("An example station"), std::string::npos) << "rewritten whole: " << saved;
  EXPECT_EQ(temp_files_of(station, "my.cfg"), std::vector<std::string>{});
  EXPECT_EQ(temp_files_of(dir.path(), "ft736.cfg"), std::vector<std::string>{});
  // And the next start reads the saved file through the link.
  EXPECT_TRUE(kestrel->terminate()) << kestrel->output();
  EXPECT_TRUE(start_kestrel(false)) << kestrel->output();
}

// A save in mid-write when it was killed leaves its temporary file, named as
// mkstemp names it, beside a whole ft736.cfg.
TEST_F(Saving, TheTempFileOfAKilledSaveIsGoneAfterTheNextStart) {
  dir.write("ft736.cfg", config);
  dir.write(".ft736.cfg.k7Qz2a", config.substr(0, config.size() / 2));
  // Not of the program's pattern: the operator's, left alone.
  dir.write(".ft736.cfg.old", config);
  dir.write("ft736.cfg.Ab12Cd", config);
  ASSERT_TRUE(start_kestrel(false)) << kestrel->output();
  EXPECT_EQ(temp_files_of(dir.path(), "ft736.cfg"), std::vector<std::string>{".ft736.cfg.old"});
  EXPECT_TRUE(fs::exists(dir.path() / "ft736.cfg.Ab12Cd"));
  EXPECT_EQ(dir.read("ft736.cfg"), config);
}

// Watches a directory for files being made in it.
class Creations {
 public:
  explicit Creations(const fs::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
  }
  ~Creations() {
    if (fd_ >= 0) ::close(fd_);
  }
  // True as soon as a file whose name starts with `prefix` has been made, or
  // false once `ms` passed without one.
  bool wait_for(const std::string& prefix, int ms) {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return false;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

 private:
  int fd_;
};

// Real kills: KESTREL is killed the moment its save makes the temporary file.
// Whether the kill lands before the rename is up to the machine; either way
// the next start must leave no temporary file and read a whole ft736.cfg.
TEST_F(Saving, SavesKilledAsTheyWriteLeaveNoTempFileAfterTheNextStart) {
  dir.write("ft736.cfg", config);
  int caught_in_mid_write = 0;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(start_kestrel(true)) << "round " << round << ": " << kestrel->output();
    MainWindowOnScreen main(xdo);
    ASSERT_TRUE(main.found()) << kestrel->output();
    Creations made(dir.path());
    ASSERT_TRUE(main.choose_save()) << "round " << round;
    ASSERT_TRUE(made.wait_for(".ft736.cfg.", wait_ms)) << "round " << round << ": no save began";
    ::kill(static_cast<pid_t>(kestrel->pid()), SIGKILL);
    kestrel.reset();
    if (!temp_files_of(dir.path(), "ft736.cfg").empty()) ++caught_in_mid_write;

    ASSERT_TRUE(start_kestrel(false)) << "round " << round << ": " << kestrel->output();
    EXPECT_EQ(temp_files_of(dir.path(), "ft736.cfg"), std::vector<std::string>{})
        << "round " << round;
    EXPECT_TRUE(kestrel->terminate()) << kestrel->output();
    kestrel.reset();
  }
  RecordProperty("saves_caught_in_mid_write", caught_in_mid_write);
}

}  // namespace
}  // namespace kestrel::e2e
