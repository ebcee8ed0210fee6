// The CAT menu: its warnings, CAT off and on, and the satellite-duplex items.
#include "features/cat_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace kestrel::features {
namespace {

using Frames = std::vector<std::string>;

TEST(CatLink, CatMenuWarnsThenSwitchesAndEnablesTheSatModeItems) {
  test::Rig r;
  auto& m = r.k.frm_main;
  m.CAT_DUP_ON.set_enabled(false);
  m.CAT_DUP_OFF.set_enabled(false);
  m.menu_cat_disable.click();
  EXPECT_EQ(r.prompts.messages.back(),
            "Warning -- Turning the CAT interface off can cause the program to be out of sync "
            "with the RIG!");
  EXPECT_FALSE(m.CAT_DUP_ON.enabled()) << "Disable does not enable the sat-mode items";
  m.menu_cat_enable.click();
  EXPECT_EQ(r.prompts.messages.back(), "Warning -- Screen may not agree with RIG!");
  EXPECT_TRUE(m.CAT_DUP_ON.enabled());
  EXPECT_TRUE(m.CAT_DUP_OFF.enabled());
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 80", "00 00 00 00 00"}));
}

}  // namespace
}  // namespace kestrel::features
