// Data files far larger than any a station writes, on the real binary: each is
// refused by name, and the program never takes it into memory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_support.hpp"
#include "e2e/x_display.hpp"

namespace kestrel::e2e {
namespace {

// The highest resident memory the process has had, in kB (VmHWM).
long peak_resident_kb(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Sparse: the file says its size without taking the disk.
void write_sparse(const std::filesystem::path& path, long bytes) {
  std::ofstream big(path, std::ios::binary);
  big.seekp(bytes - 1);
  big.put('\n');
}

constexpr long hundred_megabytes = 100L * 1024 * 1024;
constexpr const char* too_large = "more than the 16 MiB a data file may hold";

// The program's output from now on, until it has said `text`; what it said.
std::string output_until(Kestrel& kestrel, const std::string& text) {
  std::string said;
  test::run_events_until(
      [&] {
        said += kestrel.output();
        return said.find(text) != std::string::npos;
      },
      wait_ms);
  return said;
}

struct OversizedFiles : VirtualRadioStation {};
struct OversizedFilesOnScreen : StationOnScreen {};

TEST_F(OversizedFiles, AHundredMegabyteTimerFileIsRefusedByNameAndNeverRead) {
  write_sparse(dir.path() / "timer.dat", hundred_megabytes);
  dir.write("startcfg.dat", "TIMER\r\n");
  start_on_the_virtual_radio();
  const std::string said = output_until(*kestrel, too_large);
  ASSERT_NE(said.find(too_large), std::string::npos) << said;
  EXPECT_NE(said.find("timer.dat"), std::string::npos) << said;
  // A few ticks of the event timer, each of which would read it again.
  test::run_events_for(3500);
  const long peak = peak_resident_kb(kestrel->pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 100 * 1024) << "kB at the most";
}

// memory.dat is read when the memory window opens: the operator presses Memory.
TEST_F(OversizedFilesOnScreen, AHundredMegabyteMemoryFileIsRefusedByNameAndNeverRead) {
  write_sparse(dir.path() / "memory.dat", hundred_megabytes);
  start_on_the_virtual_radio();
  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << kestrel->output();
  ASSERT_TRUE(main.press("m"));
  ASSERT_FALSE(xdo.wait_for_window("^Memory Selections$").empty()) << kestrel->output();
  const std::string said = output_until(*kestrel, too_large);
  ASSERT_NE(said.find(too_large), std::string::npos) << said;
  EXPECT_NE(said.find("memory.dat cannot be used: " + (dir.path() / "memory.dat").string()),
            std::string::npos)
      << said;
  const long peak = peak_resident_kb(kestrel->pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 100 * 1024) << "kB at the most";
}

}  // namespace
}  // namespace kestrel::e2e
