// Ten minutes of WinOrbit doppler at 20 updates a second, in simulated time:
// 12 000 updates through the hot link on dopplerhertz, each a new value, and for
// each one its downlink and uplink frame on the wire, in order, none lost, none
// added, while the program's memory stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "links/links_rig.hpp"
#include "support/resources.hpp"

namespace kestrel::links {
namespace {

struct DopplerStream : ::testing::Test, LinksRig {
  void SetUp() override {
    apply("RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
    serve_winorbit("", "0", "20");
    m.opt_afc_winorbit.click();
    r.take_frames();
    ASSERT_EQ(st.winorbit_level, "L1");
  }
  // One update; false (with the reason recorded) unless exactly its two frames went out.
  bool update(int doppler_hz) {
    winorbit_app.items.set("dopplerhertz", std::to_string(doppler_hz));
    const Frames f = r.take_frames();
    // Inverting: the downlink takes the doppler, the uplink the opposite, scaled.
    const double down = 435'800'000.0 + doppler_hz;
    const double up = 145'900'000.0 - doppler_hz * (145.9 / 435.8);
    if (f.size() == 2 && op(f[0]) == "1E" && op(f[1]) == "2E" &&
        std::fabs(static_cast<double>(hertz(f[0])) - down) <= 10 &&
        std::fabs(static_cast<double>(hertz(f[1])) - up) <= 10)
      return true;
    failure = "doppler " + std::to_string(doppler_hz) + ": " + testing::PrintToString(f);
    return false;
  }
  std::string failure;
};

TEST_F(DopplerStream, TwentyUpdatesASecondForTenMinutesEachReachTheWire) {
  constexpr int per_second = 20, seconds = 600;
  // A sweep through the pass, 10 Hz a step, so that every update moves both frequencies.
  int doppler = -60'000;
  int sent = 0;
  for (int i = 0; i < per_second * 30; ++i, doppler += 10) sent += update(doppler);
  const std::size_t heap_before = test::heap_in_use();
  for (int i = per_second * 30; i < per_second * seconds; ++i, doppler += 10) {
    if (!update(doppler)) break;
    ++sent;
  }
  const std::size_t heap_after = test::heap_in_use();
  EXPECT_EQ(sent, per_second * seconds) << failure;
  EXPECT_TRUE(errors().empty()) << errors().front();
  std::printf("[   INFO   ] heap in use: %zu bytes after 30 s of updates, %zu after 600 s\n",
              heap_before, heap_after);
  EXPECT_LE(heap_after, heap_before + 1024) << "memory grew with the updates";
}

}  // namespace
}  // namespace kestrel::links
