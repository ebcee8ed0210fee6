// Numbers as the data files and the antenna data hold them.
#include "app/text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrel::app {
namespace {

TEST(Text, ShortestAndSignedText) {
  const struct {
    double x;
    const char* shortest;
    const char* signed_text;
  } cases[] = {
      {146.52, "146.52", " 146.52"},
      {-5.5, "-5.5", "-5.5"},
      {0, "0", " 0"},
      {-0.0, "0", " 0"},
      {1e-7, "0.0000001", " 0.0000001"},
      // Below the fifteen decimals kept: zero, without a sign that would not read back.
      {-5.4e-95, "0", " 0"},
      {std::numeric_limits<double>::infinity(), "0", " 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortest(c.x), c.shortest) << c.x;
    EXPECT_EQ(signed_text(c.x), c.signed_text) << c.x;
  }
}

}  // namespace
}  // namespace kestrel::app
