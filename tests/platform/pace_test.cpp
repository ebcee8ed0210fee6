/*
 * Checks that pace_duration never shrinks as the count grows, and pins its exact values at 0, at
 * 20000 (20 ms) and at the largest 32-bit count.
 */
#include "platform/pace.hpp"

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

TEST(Pace, LongerCountsNeverGiveShorterPauses) {
  std::chrono::microseconds previous{0};
  // The pairs 999/1000 and 20000/20001 are neighbours, so a dip between adjacent counts would
  // show.
  for (std::uint32_t count : {0u, 1u, 999u, 1000u, 20000u, 20001u, 4294967295u}) {
    const auto d = pace_duration(count);
    EXPECT_GE(d, previous) << count;
    previous = d;
  }
  EXPECT_EQ(pace_duration(0).count(), 0);
  EXPECT_EQ(pace_duration(20000), std::chrono::milliseconds(20));
  EXPECT_EQ(pace_duration(4294967295u).count(), 4294967295LL)
      << "the largest count must not wrap round to a short pause";
}

}  // namespace
}  // namespace kestrel::platform
