// The data files' appends when the disk fills up part way through a write.
#include "platform/dir_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "support/platform_fakes.hpp"

namespace kestrel::platform {
namespace {

// Half the bytes go down, then the write fails as a full disk does.
class FillingDisk : public DirFiles {
 public:
  using DirFiles::DirFiles;

 protected:
  // For the 34-byte "Away" record 17 bytes are written, up to "Away|146.52|0|0|F". errno is set
  // after fwrite, which could change it, because the text append returns is expected to carry the
  // system's words for ENOSPC.
  bool write_bytes(std::FILE* f, const std::string& bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size() / 2, f);
    errno = ENOSPC;
    return false;
  }
};

// The half record must be taken off again, or the next append would be glued to it. Asking for
// MEMORY.DAT reaches memory.dat, so names are matched without regard to case.
TEST(DirFilesAppend, AFailedAppendLeavesTheFileAsItWas) {
  test::TempDir dir;
  dir.write("memory.dat", "Home|145.5|0|0|FM|S0|OFF|0|NONE\r\n");
  FillingDisk disk(dir.path());
  const std::string why = disk.append("MEMORY.DAT", "Away|146.52|0|0|FM|S0|OFF|0|NONE\r\n");
  EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
  EXPECT_EQ(dir.read("memory.dat"), "Home|145.5|0|0|FM|S0|OFF|0|NONE\r\n")
      << "no half line at the end";
}

// There was no earlier content to go back to here, so undoing the append means removing the file
// it created, not leaving an empty one.
TEST(DirFilesAppend, AFailedAppendToANewFileLeavesNoFile) {
  test::TempDir dir;
  FillingDisk disk(dir.path());
  EXPECT_FALSE(disk.append("satdata.dat", "AO-7|145.95|432.15|USB|LSB|0|0|REV|NONE\r\n").empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "satdata.dat"));
}

// An empty string is the sign of success; any other text is the reason for a failure.
TEST(DirFilesAppend, AnAppendThatWorksAddsToTheEnd) {
  test::TempDir dir;
  dir.write("memory.dat", "A\r\n");
  DirFiles files(dir.path());
  EXPECT_EQ(files.append("memory.dat", "B\r\n"), "");
  EXPECT_EQ(dir.read("memory.dat"), "A\r\nB\r\n");
}

// A file of `bytes` bytes that takes no room on the disk.
void sparse_file(const std::filesystem::path& p, std::uintmax_t bytes) {
  { std::FILE* f = std::fopen(p.c_str(), "wb"); ASSERT_TRUE(f); std::fclose(f); }
  // resize_file needs a file that exists, hence the open and close before it. Opening with "wb"
  // also empties what the previous case left under the same name.
  std::filesystem::resize_file(p, bytes);
}

// The limit itself is still read, and one byte more is refused. The refusal gives the path as it
// is on disk, although asked for in capitals, together with the actual size and the limit.
TEST(DirFilesRead, AFileOverTheLimitIsRefusedByName) {
  test::TempDir dir;
  DirFiles files(dir.path());
  struct Case {
    std::uintmax_t bytes;
    bool read;
  };
  for (const Case c : {Case{max_data_file_bytes, true}, Case{max_data_file_bytes + 1, false},
                       Case{100u * 1024 * 1024, false}}) {
    SCOPED_TRACE(c.bytes);
    sparse_file(dir.path() / "memory.dat", c.bytes);
    EXPECT_EQ(files.read("memory.dat").has_value(), c.read);
    const std::string why = files.refusal("MEMORY.DAT");
    if (c.read) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find((dir.path() / "memory.dat").string()), std::string::npos) << why;
      EXPECT_NE(why.find(std::to_string(c.bytes) + " bytes"), std::string::npos) << why;
      EXPECT_NE(why.find("16 MiB"), std::string::npos) << why;
    }
  }
}

// Opening a pipe for reading normally waits for a writer, and none exists here, so a read that
// simply opened the path would hang the test. Each message has to begin with the full path, which
// is why find must return 0.
TEST(DirFilesRead, WhatIsNotAFileIsNamedForWhatItIs) {
  test::TempDir dir;
  DirFiles files(dir.path());
  std::filesystem::create_directory(dir.path() / "timer.dat");
  ASSERT_EQ(::mkfifo((dir.path() / "parnames.dat").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.path() / "gone.dat", dir.path() / "memory.dat");
  const std::pair<const char*, const char*> cases[] = {
      {"timer.dat", "is a directory"},
      {"parnames.dat", "is a named pipe (FIFO)"},
      {"memory.dat", "is a symbolic link to a file that is not there"},
  };
  for (const auto& [name, what] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.read(name)) << "a pipe must not hold the read up either";
    const std::string why = files.refusal(name);
    EXPECT_EQ(why.find((dir.path() / name).string()), 0u) << why;
    EXPECT_NE(why.find(what), std::string::npos) << why;
  }
  // A missing file also reads as nothing, so an empty refusal is how a caller tells "not there"
  // from "there but unusable".
  EXPECT_EQ(files.refusal("satdata.dat"), "") << "nothing there is no refusal";
}

// "MEMORY" with CR and LF makes the 8 bytes. A stamp counts as settled only when the file's time
// lies far enough back: not just after writing, but with the time moved ten seconds into the past
// it does.
TEST(DirFilesStamp, SizeAndTimeOfAPlainFile) {
  test::TempDir dir;
  DirFiles files(dir.path());
  EXPECT_FALSE(files.stamp("timer.dat"));
  dir.write("timer.dat", "MEMORY\r\n");
  auto fresh = files.stamp("TIMER.DAT");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->size, 8u);
  EXPECT_FALSE(fresh->settled) << "just written";
  std::filesystem::last_write_time(dir.path() / "timer.dat",
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::seconds(10));
  auto old = files.stamp("timer.dat");
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->settled);
  EXPECT_NE(old->modified_ns, fresh->modified_ns);
}

// The link must survive with its target text unchanged while the new content lands in the other
// directory. A relative target counts from the directory holding the link, not from the program's
// working directory.
TEST(DirFilesReplace, ALinkedFileIsWrittenThroughTheLink) {
  test::TempDir dir;
  test::TempDir elsewhere;
  elsewhere.write("station.cfg", "old\r\n");
  // A relative link, as "ln -s ../x" makes one.
  const auto target = std::filesystem::relative(elsewhere.path() / "station.cfg", dir.path());
  std::filesystem::create_symlink(target, dir.path() / "ft736.cfg");
  DirFiles files(dir.path());
  EXPECT_EQ(files.replace("ft736.cfg", "new\r\n"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "ft736.cfg"));
  EXPECT_EQ(std::filesystem::read_symlink(dir.path() / "ft736.cfg"), target);
  EXPECT_EQ(elsewhere.read("station.cfg"), "new\r\n");
  // The rewrite could leave a temporary file beside the link or beside the real file, so both
  // directories are searched.
  for (const test::TempDir* d : {&dir, &elsewhere})
    for (const auto& e : std::filesystem::directory_iterator(d->path()))
      EXPECT_TRUE(e.path().filename() == "ft736.cfg" || e.path().filename() == "station.cfg")
          << "left behind: " << e.path();
}

// A leftover is a dot, the file's name in any case, another dot and exactly six letters or digits.
// The kept names each miss one part of that: five or seven characters, a hyphen, another file's
// name, no leading dot, or a three-letter ending.
TEST(DirFilesLeftovers, OnlyTheRewritesOwnTemporaryFilesAreRemoved) {
  test::TempDir dir;
  dir.write("ft736.cfg", "kept\r\n");
  const char* removed[] = {".ft736.cfg.a1B2c3", ".FT736.CFG.zzzzzz"};
  const char* kept[] = {".ft736.cfg.a1B2c", ".ft736.cfg.a1B2c3d", ".ft736.cfg.a1-2c3",
                        ".memory.dat.a1B2c3", "ft736.cfg.a1B2c3", ".ft736.cfg.bak"};
  for (const char* n : removed) dir.write(n, "half");
  for (const char* n : kept) dir.write(n, "other");
  // A directory of the same pattern is not a file the rewrite made.
  std::filesystem::create_directory(dir.path() / ".ft736.cfg.Dir123");
  DirFiles files(dir.path());
  files.remove_leftovers("ft736.cfg");
  for (const char* n : removed) EXPECT_FALSE(std::filesystem::exists(dir.path() / n)) << n;
  for (const char* n : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() / n)) << n;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / ".ft736.cfg.Dir123"));
  EXPECT_EQ(dir.read("ft736.cfg"), "kept\r\n");
}

TEST(DirFilesLeftovers, BesideALinkedFileToo) {
  test::TempDir dir;
  test::TempDir elsewhere;
  elsewhere.write("station.cfg", "kept\r\n");
  elsewhere.write(".station.cfg.Xy12Z9", "half");
  std::filesystem::create_symlink(elsewhere.path() / "station.cfg", dir.path() / "ft736.cfg");
  DirFiles files(dir.path());
  files.remove_leftovers("ft736.cfg");
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / ".station.cfg.Xy12Z9"));
  EXPECT_EQ(elsewhere.read("station.cfg"), "kept\r\n");
}

}  // namespace
}  // namespace kestrel::platform
