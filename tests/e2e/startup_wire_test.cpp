// The whole start-up, as it arrives on the wire of a pseudo-terminal: the real
// kestrel binary, the example configuration, and ft736-sim recording every byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

std::string example_config() { return example_file("ft736.cfg"); }

// The frames of a start-up up to its first status query (or all of them).
Frames until_first_query(const Frames& frames) {
  auto end = std::find(frames.begin(), frames.end(), "00 00 00 00 E7");
  return Frames(frames.begin(), end);
}

struct Station {
  test::TempDir dir;
  fs::path bytes = dir.path() / "wire.hex";
};

// Starts kestrel on the sim, waits for `until` on the wire, stops it with SIGTERM.
Frames run_start_up(Station& s, const std::string& until) {
  SimOnPty sim(s.bytes);
  EXPECT_FALSE(sim.path().empty());
  Kestrel kestrel(s.dir.path(), {"--device", QString::fromStdString(sim.path())});
  EXPECT_TRUE(wait_for_frame(sim, until)) << kestrel.output();
  EXPECT_TRUE(kestrel.terminate());
  test::run_events_for(200);
  return sim.frames();
}

TEST(StartupOnTheWire, CallsignAndBothAqsFilesThenPollingThenOneCatOff) {
  Station s;
  s.dir.write("ft736.cfg", example_config());
  s.dir.write("AQSCALL.DAT", "# the directory\r\nTEST\r\nG4ABCDEF\r\n");
  s.dir.write("aqsgroup.dat", "12345\r\n7\r\n");
  Frames frames = run_start_up(s, "00 00 00 00 F7");

  Frames expected = example_start_up_head();
  for (const char* f : {
           "54 45 53 54 05",  // slot 0 "TEST"
           "20 20 20 20 05",  //        "    "
           "47 34 41 42 05",  // slot 1 "G4AB"
           "43 44 45 46 15",  //        "CDEF"
           "12 34 50 00 04",  // group slot 0: 12345
           "00 00 70 00 14",  // group slot 1: 00007
           "00 00 00 00 8C",  // digital squelch off
           "00 00 00 00 8B",  // AQS off: the radio keeps the data
       })
    expected.push_back(f);
  EXPECT_EQ(until_first_query(frames), expected);

  // Then only the polling pairs, and exactly one CAT off at the end.
  Frames rest(frames.begin() + static_cast<long>(expected.size()), frames.end());
  ASSERT_GE(rest.size(), 3u);
  EXPECT_EQ(rest.back(), "00 00 00 00 80");
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "00 00 00 00 80"), 1);
  rest.pop_back();
  for (std::size_t i = 0; i < rest.size(); ++i)
    EXPECT_EQ(rest[i], i % 2 == 0 ? "00 00 00 00 E7" : "00 00 00 00 F7") << i;
}

TEST(StartupOnTheWire, SeventyCentimetresUsbAddsTheBandAndModeButtonsOwnFrames) {
  Station s;
  std::string cfg = replaced(example_config(), "\"144.200\",200", "\"432.1\",200");
  cfg = replaced(cfg, "\r\n\"FM\"\r\n", "\r\n\"USB\"\r\n");
  s.dir.write("ft736.cfg", cfg);
  Frames frames = run_start_up(s, "00 00 00 00 F7");
  Frames expected{
      "00 00 00 00 00", "00 00 00 00 8E", "00 00 00 00 8C", "00 00 00 00 8C", "00 00 00 00 8B",
      "43 21 00 00 01",  // the 70 cm button's own action sends its stored frequency
      "43 21 00 00 01",  // then the frequency asked for
      "00 00 00 00 8C",  // the USB button's action switches AQS off ...
      "00 00 00 00 8B",
      "01 00 00 00 07",  // ... and sends USB from its own call
      "01 00 00 00 07",  // then USB once more from the start-up's call
      "00 00 00 00 8A", "00 00 00 00 89", "00 00 00 00 F9", "00 00 00 00 0B", "4E 30 43 41 05",
      "4C 4C 20 20 F5", "00 00 00 00 8C", "00 00 00 00 8B",
  };
  EXPECT_EQ(until_first_query(frames), expected);
  EXPECT_EQ(frames.back(), "00 00 00 00 80");
}

TEST(StartupOnTheWire, PollingOffSendsNoStatusQueryEver) {
  Station s;
  s.dir.write("ft736.cfg", example_config_without_polling());
  SimOnPty sim(s.bytes);
  Kestrel kestrel(s.dir.path(), {"--device", QString::fromStdString(sim.path())});
  ASSERT_TRUE(wait_for_frame(sim, "4C 4C 20 20 F5"));
  test::run_events_for(2600);  // more than two polling intervals
  ASSERT_TRUE(kestrel.terminate());
  test::run_events_for(200);
  Frames frames = sim.frames();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "00 00 00 00 E7"), 0);
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "00 00 00 00 F7"), 0);
  EXPECT_EQ(frames.back(), "00 00 00 00 80");
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "00 00 00 00 80"), 1);
}

// The milliseconds of the day a --trace-cat line ("HH:MM:SS.mmm CAT > ...") was written at.
std::optional<int> trace_ms(const std::string& line) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (std::sscanf(line.c_str(), "%2d:%2d:%2d.%3d", &h, &m, &sec, &ms) != 4) return std::nullopt;
  return ((h * 60 + m) * 60 + sec) * 1000 + ms;
}

TEST(StartupOnTheWire, TheFirstPollingTickComesAFullIntervalAfterTheLastStartUpFrame) {
  Station s;
  s.dir.write("ft736.cfg", example_config());
  SimOnPty sim(s.bytes);
  Kestrel kestrel(s.dir.path(), {"--device", QString::fromStdString(sim.path()), "--trace-cat"});
  std::string said;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        said += kestrel.output();
        return said.find("CAT > 00 00 00 00 E7") != std::string::npos;
      },
      wait_ms))
      << said;
  EXPECT_TRUE(kestrel.terminate());
  std::istringstream lines(said);
  std::optional<int> last_start_up, first_query;
  for (std::string line; std::getline(lines, line) && !first_query;) {
    if (line.find(" CAT > ") == std::string::npos) continue;
    (line.ends_with("00 00 00 00 E7") ? first_query : last_start_up) = trace_ms(line);
  }
  ASSERT_TRUE(last_start_up && first_query) << said;
  const int day_ms = 24 * 60 * 60 * 1000;
  const int gap = (*first_query - *last_start_up + day_ms) % day_ms;
  // The polling interval of the example configuration is 1 s; a timer may fire
  // a millisecond early, a loaded machine only makes the gap longer.
  EXPECT_GE(gap, 990) << said;
}

}  // namespace
}  // namespace kestrel::e2e
