// The checks every data file passes before it is read, and the trust the data
// directory is given: what others can write is said, their files are not read
// and their links are not written through.
#include "platform/file_checks.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dir_files.hpp"
#include "support/platform_fakes.hpp"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

// A user that is neither the one running the tests nor root.
constexpr uid_t other_user = 65534;

// Makes `p` (a link itself, not what it points to) another user's; false when
// this process may not (only root may give a file away).
bool give_away(const fs::path& p) { return ::lchown(p.c_str(), other_user, other_user) == 0; }

void set_mode(const fs::path& p, mode_t mode) { ASSERT_EQ(::chmod(p.c_str(), mode), 0); }

TEST(ReadChecked, APlainFileIsReadWhole) {
  test::TempDir dir;
  dir.write("memory.dat", "Home|145.5\r\n");
  const CheckedRead r = read_checked(dir.path() / "memory.dat");
  EXPECT_EQ(r.text, "Home|145.5\r\n");
  EXPECT_EQ(r.refusal, "");
}

TEST(ReadChecked, EveryKindOfUnusableFileIsRefusedByNameWithItsReason) {
  test::TempDir dir;
  const fs::path d = dir.path();
  fs::create_directory(d / "a-directory");
  ASSERT_EQ(::mkfifo((d / "a-pipe").c_str(), 0600), 0);
  fs::create_symlink(d / "gone", d / "a-dangling-link");
  fs::create_symlink(d / "a-loop", d / "a-loop");
  {
    std::FILE* f = std::fopen((d / "too-large").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fclose(f);
    fs::resize_file(d / "too-large", max_data_file_bytes + 1);
  }
  const std::pair<const char*, std::string> cases[] = {
      {"a-directory", "is a directory, not a file"},
      {"a-pipe", "is a named pipe (FIFO), not a file"},
      {"a-dangling-link", "is a symbolic link to a file that is not there"},
      {"a-loop", "cannot be read: Too many levels of symbolic links"},
      {"too-large", "is " + std::to_string(max_data_file_bytes + 1) +
                        " bytes, more than the 16 MiB a data file may hold"},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    const CheckedRead r = read_checked(d / name);  // a pipe must not hold this up
    EXPECT_FALSE(r.text);
    EXPECT_EQ(r.refusal.find((d / name).string() + " "), 0u) << r.refusal;
    EXPECT_NE(r.refusal.find(why), std::string::npos) << r.refusal;
    EXPECT_EQ(read_refusal(d / name), r.refusal);
  }
  const CheckedRead missing = read_checked(d / "not-there");
  EXPECT_FALSE(missing.text);
  EXPECT_EQ(missing.refusal, "") << "nothing there is no refusal: the file is optional";
}

TEST(ReadChecked, AFileItsUserMayNotReadSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads through any permission";
  test::TempDir dir;
  dir.write("startcfg.dat", "TIMER\r\n");
  set_mode(dir.path() / "startcfg.dat", 0);
  EXPECT_NE(
      read_checked(dir.path() / "startcfg.dat").refusal.find("cannot be read: Permission denied"),
      std::string::npos);
}

TEST(OnlyOursToWrite, TheOwnerAndEveryoneElse) {
  struct Case {
    uid_t owner;
    mode_t mode;
    bool ours;
  };
  const Case cases[] = {
      {::geteuid(), 0644, true},  {::geteuid(), 01755, true},  {0, 0755, true},
      {::geteuid(), 0646, false}, {::geteuid(), 01777, false}, {other_user, 0600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    struct stat st {};
    st.st_uid = c.owner;
    st.st_mode = S_IFDIR | c.mode;
    EXPECT_EQ(only_ours_to_write(st), c.ours);
  }
  struct stat shared {};
  shared.st_uid = ::geteuid();
  shared.st_gid = 4000000;  // a group that is nobody's own
  shared.st_mode = S_IFREG | 0664;
  EXPECT_FALSE(only_ours_to_write(shared)) << "a group's other members can write it";
}

TEST(DataDirectoryTrust, ADirectoryOthersCanWriteAndAFileOthersCanWriteAreSaid) {
  test::TempDir dir;
  DirFiles files(dir.path());
  dir.write("ft736.cfg", "cfg\r\n");
  dir.write(".hidden", "not a data file");
  set_mode(dir.path() / "ft736.cfg", 0644);
  set_mode(dir.path(), 0700);
  EXPECT_EQ(files.trust_warnings(), std::vector<std::string>{});

  set_mode(dir.path(), 01777);
  set_mode(dir.path() / "ft736.cfg", 0666);
  set_mode(dir.path() / ".hidden", 0666);
  const std::vector<std::string> said = files.trust_warnings();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].find("The data directory " + dir.path().string() +
                         " can be written by other users (mode 1777)"),
            0u)
      << said[0];
  EXPECT_EQ(said[1],
            (dir.path() / "ft736.cfg").string() + " can be written by other users (mode 0666)");
  EXPECT_EQ(files.read("ft736.cfg"), "cfg\r\n") << "the user's own file is still read";
}

TEST(DataDirectoryTrust, AnotherUsersFileIsReadOnlyWhereOnlyWeCanWrite) {
  test::TempDir dir;
  dir.write("startcfg.dat", "MEMORY\r\n");
  if (!give_away(dir.path() / "startcfg.dat")) GTEST_SKIP() << "only root can give a file away";
  DirFiles files(dir.path());
  set_mode(dir.path(), 0755);
  EXPECT_EQ(files.read("startcfg.dat"), "MEMORY\r\n") << "nobody else could have put it there";

  set_mode(dir.path(), 01777);
  EXPECT_FALSE(files.read("STARTCFG.DAT"));
  EXPECT_EQ(files.refusal("startcfg.dat"),
            (dir.path() / "startcfg.dat").string() +
                " belongs to another user (uid 65534) in a directory other users can write; it "
                "is not read");
}

// Another user's ft736.cfg in a directory they can write, pointing at the
// user's own private file elsewhere.
struct ForeignLink : ::testing::Test {
  void SetUp() override {
    elsewhere.write("private", "secret\r\n");
    set_mode(elsewhere.path() / "private", 0600);
    fs::create_symlink(elsewhere.path() / "private", dir.path() / "ft736.cfg");
    if (!give_away(dir.path() / "ft736.cfg")) GTEST_SKIP() << "only root can give a link away";
    set_mode(dir.path(), 01777);
  }
  test::TempDir dir, elsewhere;
  DirFiles files{dir.path()};
};

TEST_F(ForeignLink, ASaveReplacesTheLinkAndLeavesItsTargetAlone) {
  EXPECT_FALSE(files.read("ft736.cfg"));
  EXPECT_EQ(files.replace("ft736.cfg", "saved\r\n"), "");
  EXPECT_EQ(elsewhere.read("private"), "secret\r\n");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "ft736.cfg"));
  EXPECT_EQ(dir.read("ft736.cfg"), "saved\r\n");
  EXPECT_EQ(files.read("ft736.cfg"), "saved\r\n") << "the user's own file now";
}

TEST_F(ForeignLink, AnAppendIsRefusedAndWritesNothing) {
  const std::string why = files.append("ft736.cfg", "line\r\n");
  EXPECT_NE(why.find("another user's symbolic link, which is not followed"), std::string::npos)
      << why;
  std::string error;
  EXPECT_EQ(files.open_append("ft736.cfg", error), nullptr);
  EXPECT_EQ(error, why);
  EXPECT_EQ(elsewhere.read("private"), "secret\r\n");
}

TEST(DirFilesAppend, APipeUnderTheNameIsRefusedWithoutWaitingForAReader) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "memory.dat").c_str(), 0600), 0);
  DirFiles files(dir.path());
  EXPECT_EQ(files.append("memory.dat", "A\r\n"), "cannot open " +
                                                     (dir.path() / "memory.dat").string() +
                                                     ": it is a named pipe (FIFO), not a file");
}

}  // namespace
}  // namespace kestrel::platform
