#include "radio/modes.hpp"

#include <gtest/gtest.h>

namespace kestrel::radio {
namespace {

TEST(ModeCode, TableAndExactWords) {
  EXPECT_EQ(mode_code("FM"), 0x08);
  EXPECT_EQ(mode_code("LSB"), 0x00);
  EXPECT_EQ(mode_code("USB"), 0x01);
  EXPECT_EQ(mode_code("CW"), 0x02);
  // The narrow codes are the plain ones with 0x80 added: 0x02 becomes 0x82 and 0x08 becomes 0x88.
  EXPECT_EQ(mode_code("CWN"), 0x82);
  EXPECT_EQ(mode_code("FMN"), 0x88);
  EXPECT_FALSE(mode_code("usb"));
  EXPECT_FALSE(mode_code("CW-N"));
  EXPECT_FALSE(mode_code(""));
}

}  // namespace
}  // namespace kestrel::radio
