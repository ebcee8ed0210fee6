// The main window from the keyboard and the wheel: one Tab stop per option
// group with the arrow keys inside it, the tuning bar stepping by key and by
// wheel, the panels pressed with the space bar, F10 into the menus; and
// Escape closing a selection window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "ui/main_window.hpp"
#include "ui/repeater_window.hpp"

namespace kestrel::test {
namespace {

using ui::Control;
using ui::Kind;

struct MainWindowKeys : ::testing::Test {
  void SetUp() override {
    ensure_qt_app();
    window.show();
    view = std::make_unique<qt::View>(window, dispatcher);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->top()));
    view->top()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->top()));
  }
  QWidget* widget(const Control& c) const { return view->widget(c); }
  bool tab_stop(const Control& c) const {
    QWidget* w = widget(c);
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(view->top()) && w->isEnabled();
  }
  void focus(const Control& c) {
    widget(c)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(run_events_until([&] { return widget(c)->hasFocus(); }, 4000));
  }

  ui::MainWindow window;
  qt::Dispatcher dispatcher;
  std::unique_ptr<qt::View> view;
};

TEST_F(MainWindowKeys, EachOptionGroupIsOneTabStopItsSelectedButton) {
  for (Control* frame : window.controls()) {
    std::vector<Control*> options;
    for (Control* c : window.children_of(frame))
      if (c->kind() == Kind::OptionButton && c->visible() && c->enabled()) options.push_back(c);
    if (options.size() < 2 || !frame->visible()) continue;
    SCOPED_TRACE(frame->name());
    int stops = 0;
    for (Control* c : options) {
      if (!tab_stop(*c)) continue;
      ++stops;
      if (std::any_of(options.begin(), options.end(), [](Control* o) { return o->checked(); })) {
        EXPECT_TRUE(c->checked()) << c->name() << " is the stop, not the selected button";
      }
    }
    EXPECT_EQ(stops, 1);
  }
  // The stop follows the selection.
  dispatcher.run([&] { window.opt_100khz.select(); });
  EXPECT_TRUE(tab_stop(window.opt_100khz));
  EXPECT_FALSE(tab_stop(window.opt_5khz));
}

TEST_F(MainWindowKeys, TheTuningBarAndThePanelsUsedAsButtonsAreTabStops) {
  for (Control* c : {&window.scr_m_tune, &window.cmd_normal, &window.cmd_prio, &window.panel_mox,
                     &window.cmd_sat_mode}) {
    SCOPED_TRACE(c->name());
    EXPECT_TRUE(tab_stop(*c));
  }
  EXPECT_FALSE(tab_stop(window.txt_recieve)) << "a display panel is not a button";
}

TEST_F(MainWindowKeys, ArrowKeysSelectWithinTheGroupRoundFromTheLast) {
  struct Step {
    Qt::Key key;
    Control* selected;
  } steps[] = {{Qt::Key_Down, &window.opt_10khz},
               {Qt::Key_Right, &window.opt_100khz},
               {Qt::Key_Down, &window.opt_10_hz},
               {Qt::Key_Up, &window.opt_100khz},
               {Qt::Key_Left, &window.opt_10khz}};
  std::vector<std::string> clicked;
  for (Control* c : window.children_of(&window.frm_freq_step))
    c->on_click = [&clicked, c] {
      clicked.push_back(c->name());
      c->select();
    };
  focus(window.opt_5khz);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.selected->name());
    QTest::keyClick(QApplication::focusWidget(), s.key);
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked.back(), s.selected->name()) << "its own click ran";
    EXPECT_TRUE(s.selected->checked());
    EXPECT_EQ(QApplication::focusWidget(), widget(*s.selected));
  }
  EXPECT_EQ(clicked.size(), std::size(steps)) << "one click per key";
}

TEST_F(MainWindowKeys, TheTuningBarStepsByArrowByTenWithPageKeysAndUpWithTheWheel) {
  std::vector<int> seen;
  window.scr_m_tune.on_change = [&] { seen.push_back(window.scr_m_tune.value()); };
  focus(window.scr_m_tune);
  QWidget* bar = widget(window.scr_m_tune);
  for (Qt::Key k :
       {Qt::Key_Right, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_Down})
    QTest::keyClick(bar, k);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 12, 11, 1, 0}));

  // Up, away from the operator, is up: one step a notch, small turns adding up.
  seen.clear();
  auto turn = [&](int delta) {
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &e);
  };
  turn(120);
  turn(240);
  turn(60);
  turn(60);
  turn(-120);
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 3}));
}

TEST_F(MainWindowKeys, TheSpaceBarHoldsAPanelDownAndLeavingItLetsGo) {
  std::vector<std::string> events;
  Control& mox = window.panel_mox;
  mox.on_mouse_down = [&] { events.push_back("down"); };
  mox.on_mouse_up = [&] { events.push_back("up"); };
  mox.on_click = [&] { events.push_back("click"); };
  focus(mox);
  QTest::keyPress(widget(mox), Qt::Key_Space);
  EXPECT_EQ(events, (std::vector<std::string>{"down"})) << "keyed while held";
  QTest::keyRelease(widget(mox), Qt::Key_Space);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));

  events.clear();
  QTest::keyPress(widget(mox), Qt::Key_Space);
  focus(window.scr_m_tune);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"})) << "never left keyed";
}

TEST_F(MainWindowKeys, F10OpensTheFirstMenu) {
  QTest::keyClick(view->top(), Qt::Key_F10);
  QMenu* file = view->menu(window.menu_file);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run_events_until([&] { return file->isVisible(); }, 4000));
  EXPECT_EQ(view->top()->menuBar()->activeAction(), file->menuAction());
  file->close();
}

// Alt pressed and let go with nothing between opens the menu bar at its first
// menu; Alt used with a key or a click is that key's or that click's.
TEST_F(MainWindowKeys, AltAloneOpensTheMenuBarAndAltWithAKeyOrAClickDoesNot) {
  QWidget* at = widget(window.scr_m_tune);
  struct Between {
    const char* name;
    std::function<void()> act;
    bool opens;
  } cases[] = {
      {"a letter", [at] { QTest::keyClick(at, Qt::Key_X, Qt::AltModifier); }, false},
      {"a digit", [at] { QTest::keyClick(at, Qt::Key_1, Qt::AltModifier); }, false},
      {"a click", [this] { QTest::mouseClick(widget(window.cmd_normal), Qt::LeftButton); }, false},
      {"nothing", [] {}, true},
  };
  QMenuBar* bar = view->top()->menuBar();
  QMenu* file = view->menu(window.menu_file);
  for (const Between& b : cases) {
    SCOPED_TRACE(b.name);
    focus(window.scr_m_tune);
    QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
    b.act();
    QTest::keyRelease(at, Qt::Key_Alt);
    if (!b.opens) {
      QCoreApplication::processEvents();
      EXPECT_EQ(bar->activeAction(), nullptr);
      EXPECT_FALSE(file->isVisible());
      continue;
    }
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    EXPECT_TRUE(run_events_until([&] { return file->isVisible(); }, 4000));
    file->close();
  }
}

TEST(SelectionWindowKeys, EscapeClosesMemorySelectionsAsItsCloseDoes) {
  ensure_qt_app();
  ui::RepeaterWindow window;
  qt::Dispatcher dispatcher;
  int closes = 0;
  window.on_close = [&] {
    ++closes;
    window.hide();
  };
  window.show();
  qt::View view(window, dispatcher);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.top()));
  view.top()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.top()));
  QTest::keyClick(view.widget(window.cbo_repeater), Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(window.visible());
}

}  // namespace
}  // namespace kestrel::test
