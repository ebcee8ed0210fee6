// The status line's button and notice open the error window's full list.
#include <gtest/gtest.h>

#include <cstdint>

#include "operating/operating.hpp"

namespace kestrel::program {
namespace {

using operating::Operating;

// The error window's full list is one click away, whether the Maint menu is
// shown or not, and the menu stays as it is.
TEST_F(Operating, TheStatusLineOpensTheErrorWindowsFullList) {
  auto& m = r.k.frm_main;
  ASSERT_FALSE(m.menu_maint.visible());
  for (ui::Control* c : {&m.cmd_all_messages, &m.lbl_notice}) {
    SCOPED_TRACE(c->name());
    r.k.frm_errors.hide();
    c->click();
    EXPECT_TRUE(r.k.frm_errors.visible());
    // Open already, perhaps behind the main window: brought in front.
    const std::uint64_t before = r.k.frm_errors.forward_requests();
    c->click();
    EXPECT_EQ(r.k.frm_errors.forward_requests(), before + 1);
    EXPECT_FALSE(r.k.frm_diagnostic.visible()) << "the diagnostic window is the Maint menu's";
    EXPECT_FALSE(m.menu_maint.visible());
    EXPECT_TRUE(m.menu_maint_hide.checked());
  }
}

}  // namespace
}  // namespace kestrel::program
