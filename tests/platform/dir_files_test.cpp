// The data files' appends when the disk fills up part way through a write.
#include "platform/dir_files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/platform_fakes.hpp"

namespace kestrel::platform {
namespace {

// Half the bytes go down, then the write fails as a full disk does.
class FillingDisk : public DirFiles {
 public:
  using DirFiles::DirFiles;

 protected:
  bool write_bytes(std::FILE* f, const std::string& bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size() / 2, f);
    errno = ENOSPC;
    return false;
  }
};

TEST(DirFilesAppend, AFailedAppendLeavesTheFileAsItWas) {
  test::TempDir dir;
  dir.write("memory.dat", "Home|145.5|0|0|FM|S0|OFF|0|NONE\r\n");
  FillingDisk disk(dir.path());
  const std::string why = disk.append("MEMORY.DAT", "Away|146.52|0|0|FM|S0|OFF|0|NONE\r\n");
  EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
  EXPECT_EQ(dir.read("memory.dat"), "Home|145.5|0|0|FM|S0|OFF|0|NONE\r\n")
      << "no half line at the end";
}

TEST(DirFilesAppend, AFailedAppendToANewFileLeavesNoFile) {
  test::TempDir dir;
  FillingDisk disk(dir.path());
  EXPECT_FALSE(disk.append("satdata.dat", "AO-7|145.95|432.15|USB|LSB|0|0|REV|NONE\r\n").empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "satdata.dat"));
}

TEST(DirFilesAppend, AnAppendThatWorksAddsToTheEnd) {
  test::TempDir dir;
  dir.write("memory.dat", "A\r\n");
  DirFiles files(dir.path());
  EXPECT_EQ(files.append("memory.dat", "B\r\n"), "");
  EXPECT_EQ(dir.read("memory.dat"), "A\r\nB\r\n");
}

}  // namespace
}  // namespace kestrel::platform
