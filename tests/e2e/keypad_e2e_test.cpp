// The keypad on the real binary's window, driven with xdotool on a display of
// the test's own: an entry outside the installed bands sends nothing and stays
// in the keypad to be corrected.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.hpp"
#include "e2e/x_display.hpp"

namespace kestrel::e2e {
namespace {

struct KeypadOnScreen : StationOnScreen {};

TEST_F(KeypadOnScreen, ARefusedEntrySendsNothingAndStaysToBeCorrected) {
  // The 6 m module installed, so that the kept "5" can be corrected to 50.1 MHz.
  config = replaced(config, "\"FALSE\",\"FALSE\",\"FALSE\",\"FALSE\"",
                    "\"TRUE\",\"FALSE\",\"FALSE\",\"FALSE\"");
  start_on_the_virtual_radio();
  const std::string main = xdo.wait_for_window("FT736 Control Program");
  ASSERT_FALSE(main.empty()) << kestrel->output();
  const std::size_t before = sent();

  // A double click on the receive display opens the keypad for it.
  std::string pad;
  for (int attempt = 0; attempt < 3 && pad.empty(); ++attempt) {
    ASSERT_TRUE(xdo.click(main, 345, 150) && xdo.click(main, 345, 150));
    pad = xdo.wait_for_window("^FT736 Receive Freq$", wait_ms / 3);
  }
  ASSERT_FALSE(pad.empty()) << kestrel->output();
  ASSERT_TRUE(xdo.focus(pad));
  ASSERT_TRUE(xdo.keys({"5", "Return"}));
  ASSERT_TRUE(says("Keypad: \"5\" not sent: the radio has no band at 5.00000 MHz")) << said();

  // The entry is still "5": two more keys make it 50.1 MHz, and that is all the radio gets.
  ASSERT_TRUE(xdo.keys({"0", "period", "1", "Return"}));
  const Frames tail = frames_after(before, "05 01 00 00 01");
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back(), "05 01 00 00 01") << said();
  for (const std::string& f : tail) EXPECT_TRUE(f.ends_with(" 01")) << f << " " << said();
}

}  // namespace
}  // namespace kestrel::e2e
