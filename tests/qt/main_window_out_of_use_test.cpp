// The main window handed over to an outside doppler program: still on screen,
// greyed, and the operator's clicks no longer reach the model until a memory
// from the event timer brings it back.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>

#include "links/event_timer.hpp"
#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

TEST(MainWindowOutOfUse, GreyedOnScreenAndDeafUntilEnabledAgain) {
  test::ensure_qt_app();
  test::Rig r;
  ui::MainWindow& m = r.k.frm_main;
  m.show();
  Dispatcher d;
  View view(m, d);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.top()));
  int clicks = 0;
  m.cmd_external.on_click = [&clicks] { ++clicks; };

  d.run([&r] { links::hand_over_to_external_doppler(r.k); });
  EXPECT_FALSE(view.top()->isEnabled());
  EXPECT_TRUE(view.top()->isVisible());
  QTest::mouseClick(view.widget(m.cmd_external), Qt::LeftButton);
  EXPECT_EQ(clicks, 0);

  d.run([&m] { m.set_enabled(true); });
  EXPECT_TRUE(view.top()->isEnabled());
  QTest::mouseClick(view.widget(m.cmd_external), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kestrel::qt
