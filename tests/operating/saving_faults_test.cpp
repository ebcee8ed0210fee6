// Saving when the disk will not take it: the configuration, a memory line and a
// satellite line, each saved from its File menu item into a data directory that
// cannot be written, or onto a disk that fills up in the middle of the write.
// Every failure is reported, and the files the operator already had are left
// byte for byte as they were, with nothing new beside them.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "storage/config.hpp"
#include "support/fakes.hpp"

namespace kestrel::operating {
namespace {

using storage::default_settings;
using storage::save_configuration;

namespace fs = std::filesystem;

const std::string old_config = [] {
  test::Rig r;
  default_settings(r.k.st);
  r.k.st.callsign = "G4OLD";
  save_configuration(r.k);
  return r.dir.read("ft736.cfg");
}();
const std::string old_memories = "# mine\r\nHome|145.5|0|0|FM|S0|OFF|0|NONE\r\n";
const std::string old_satellites = "AO-7|145.95|432.15|USB|LSB|0|0|REV|NONE\r\n";

void write_old_files(const test::TempDir& dir) {
  dir.write("ft736.cfg", old_config);
  dir.write("memory.dat", old_memories);
  dir.write("satdata.dat", old_satellites);
}

// What the directory holds, name and bytes.
std::set<std::pair<std::string, std::string>> contents(const test::TempDir& dir) {
  std::set<std::pair<std::string, std::string>> all;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    all.emplace(name, dir.read(name));
  }
  return all;
}

// The three saves from the File menu, each with a name given where one is asked
// for; the messages they showed.
std::vector<std::string> save_everything(app::Kestrel& k, test::FakePrompts& prompts) {
  k.st.callsign = "G4NEW";
  k.frm_main.options_save_current.click();
  prompts.answers = {"New memory"};
  k.frm_main.options_save_mem.click();
  k.st.rx_freq_mhz = 435.85;
  k.st.tx_freq_mhz = 145.95;
  prompts.answers = {"New satellite"};
  k.frm_main.options_save_sat.click();
  return prompts.messages;
}

void expect_three_reports(const std::vector<std::string>& messages, const std::string& reason) {
  ASSERT_EQ(messages.size(), 3u) << "one message for each save";
  for (const std::string& m : messages) EXPECT_NE(m.find(reason), std::string::npos) << m;
  EXPECT_NE(messages[1].find("Data not saved"), std::string::npos) << messages[1];
  EXPECT_NE(messages[2].find("Data not saved"), std::string::npos) << messages[2];
}

// Runs `body` where the data directory and its files cannot be written: as the
// test's own user with everything made read-only, or, since root writes
// read-only files, in a child process that has become the unprivileged user
// "nobody". What the body returns comes back; nothing when that user cannot be had.
std::optional<std::string> without_write_access(const test::TempDir& dir,
                                                const std::function<std::string()>& body) {
  for (const auto& e : fs::directory_iterator(dir.path()))
    fs::permissions(e.path(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  if (::geteuid() != 0) return body();
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    constexpr uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0)
      ::_exit(2);
    const std::string out = body();
    const bool written =
        ::write(pipe_fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return std::nullopt;
  return out;
}

TEST(SavingFaults, AReadOnlyDataDirectoryIsReportedAndKeepsEveryFile) {
  test::Rig r;
  write_old_files(r.dir);
  default_settings(r.k.st);
  const auto before = contents(r.dir);
  // The messages come back from the child process one after the other, each ended by a NUL.
  const std::optional<std::string> shown = without_write_access(r.dir, [&r] {
    std::string all;
    for (const std::string& m : save_everything(r.k, r.prompts)) all += m + '\0';
    return all;
  });
  if (!shown) GTEST_SKIP() << "no unprivileged user to run the saves as";
  std::vector<std::string> messages;
  for (std::size_t from = 0, end; (end = shown->find('\0', from)) != std::string::npos;
       from = end + 1)
    messages.push_back(shown->substr(from, end - from));
  expect_three_reports(messages, "Permission denied");
  EXPECT_EQ(contents(r.dir), before);
}

// A disk that fills up in the middle of a write: half the bytes go down, then
// the write fails as a full disk does.
class FillingDisk : public platform::DirFiles {
 public:
  using DirFiles::DirFiles;

 protected:
  bool write_bytes(std::FILE* f, const std::string& bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size() / 2, f);
    std::fflush(f);
    errno = ENOSPC;
    return false;
  }
};

TEST(SavingFaults, ADiskFullInTheMiddleOfAWriteIsReportedAndKeepsEveryFile) {
  test::Rig r;
  write_old_files(r.dir);
  FillingDisk disk(r.dir.path());
  app::Kestrel k(
      app::Services{r.serial, r.pacer, r.prompts, r.clock, r.env, disk, r.parallel, r.process, r.devices});
  test::wire_station(k);
  default_settings(k.st);
  const auto before = contents(r.dir);
  expect_three_reports(save_everything(k, r.prompts), "No space left on device");
  EXPECT_EQ(contents(r.dir), before);
}

TEST(SavingFaults, TheSameSavesOnAWritableDirectoryChangeEveryFile) {
  test::Rig r;
  write_old_files(r.dir);
  default_settings(r.k.st);
  EXPECT_TRUE(save_everything(r.k, r.prompts).empty());
  EXPECT_NE(r.dir.read("ft736.cfg").find("\"G4NEW\""), std::string::npos);
  EXPECT_EQ(r.dir.read("memory.dat").rfind(old_memories + "New memory|", 0), 0u);
  EXPECT_EQ(r.dir.read("satdata.dat").rfind(old_satellites + "New satellite|", 0), 0u);
}

}  // namespace
}  // namespace kestrel::operating
