// Data files far larger than any a station writes, on the real binary: one is
// refused by name, and the program never takes it into memory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

// The highest resident memory the process has had, in kB (VmHWM).
long peak_resident_kb(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct OversizedFiles : VirtualRadioStation {};

TEST_F(OversizedFiles, AHundredMegabyteTimerFileIsRefusedByNameAndNeverRead) {
  // Sparse: the file says 100 MB without taking the disk.
  {
    std::ofstream big(dir.path() / "timer.dat", std::ios::binary);
    big.seekp(100 * 1024 * 1024 - 1);
    big.put('\n');
  }
  dir.write("startcfg.dat", "TIMER\r\n");
  start_on_the_virtual_radio();
  std::string said;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        said += kestrel->output();
        return said.find("more than the 16 MiB a data file may hold") != std::string::npos;
      },
      wait_ms))
      << said;
  EXPECT_NE(said.find("timer.dat"), std::string::npos) << said;
  // A few ticks of the event timer, each of which would read it again.
  test::run_events_for(3500);
  const long peak = peak_resident_kb(kestrel->pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 100 * 1024) << "kB at the most";
}

}  // namespace
}  // namespace kestrel::e2e
