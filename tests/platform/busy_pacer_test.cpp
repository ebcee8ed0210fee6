/*
 * Checks that the pacer's pause lasts at least as long as its count asks, at one microsecond per
 * count. Real waits are measured only for small counts, on a clock that cannot be set back.
 */
#include "platform/busy_pacer.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace kestrel::platform {
namespace {

using std::chrono::steady_clock;

steady_clock::duration time_of(std::uint32_t count) {
  BusyPacer pacer;
  const auto start = steady_clock::now();
  pacer.pace(count);
  return steady_clock::now() - start;
}

TEST(BusyPacer, ZeroReturnsAtOnce) { EXPECT_LT(time_of(0), std::chrono::milliseconds(1)); }

TEST(BusyPacer, FiveThousandRoundsTakeAtLeastFiveMilliseconds) {
  EXPECT_GE(time_of(5000), std::chrono::milliseconds(5));
}

// The largest count would mean over 71 minutes of waiting, so the computed duration is checked
// here instead.
TEST(BusyPacer, LongerCountsNeverGiveShorterPauses) {
  std::chrono::microseconds previous{0};
  for (std::uint32_t count : {0u, 1u, 999u, 1000u, 20000u, 20001u, 4294967295u}) {
    const auto d = BusyPacer::duration(count);
    EXPECT_GE(d, previous) << count;
    previous = d;
  }
  EXPECT_EQ(BusyPacer::duration(20000), std::chrono::milliseconds(20));
  EXPECT_EQ(BusyPacer::duration(4294967295u).count(), 4294967295LL)
      << "the largest count must not wrap round to a short pause";
}

}  // namespace
}  // namespace kestrel::platform
