// The main window as drawn by Qt, checked against the hand-written table of the
// window: every control and menu item has its widget with the caption and initial
// state, and an operator's click on a widget or a menu item reaches the control's slot.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "support/main_window_table.hpp"
#include "ui/main_window.hpp"

namespace kestrel::test {
namespace {

using ui::Control;
using ui::Kind;

// What a widget shows as its caption, whichever kind of widget draws the control.
std::string shown_caption(const QWidget* w) {
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title().toStdString();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().toStdString();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
  return "";
}

bool shown_checked(const QWidget* w) {
  auto* b = qobject_cast<const QAbstractButton*>(w);
  return b && b->isChecked();
}

struct MainWindowView : ::testing::Test {
  void SetUp() override {
    ensure_qt_app();
    window.show();
    view = std::make_unique<qt::View>(window, dispatcher);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->top()));
  }
  QWidget* widget(const char* name) const { return view->widget(std::string_view(name)); }

  ui::MainWindow window;
  qt::Dispatcher dispatcher;
  std::unique_ptr<qt::View> view;
};

TEST_F(MainWindowView, EveryControlHasItsWidgetWithCaptionAndInitialState) {
  for (const ControlRow& row : main_window_controls) {
    SCOPED_TRACE(row.name);
    QWidget* w = widget(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), *row.parent ? widget(row.parent) : view->client());
    EXPECT_EQ(shown_caption(w), row.caption);
    EXPECT_EQ(shown_checked(w), (row.state & on) != 0);
    // Against the parent, so a child of a hidden or disabled frame is judged on its own.
    EXPECT_EQ(w->isVisibleTo(w->parentWidget()), (row.state & hidden) == 0);
    EXPECT_EQ(w->isEnabledTo(w->parentWidget()), (row.state & disabled) == 0);
  }
}

// The menu bar and its menus, depth first, as (item, the menu it sits in).
void collect(const QList<QAction*>& actions, const std::string& parent,
             std::vector<std::pair<std::string, std::string>>& out) {
  for (QAction* a : actions) {
    out.emplace_back(a->objectName().toStdString(), parent);
    if (QMenu* sub = a->menu()) collect(sub->actions(), a->objectName().toStdString(), out);
  }
}

TEST_F(MainWindowView, MenuBarHoldsTheMenuTreeInOrderWithCaptionsAndStates) {
  std::vector<std::pair<std::string, std::string>> shown;
  collect(view->top()->menuBar()->actions(), "", shown);
  ASSERT_EQ(shown.size(), std::size(main_window_menus));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const MenuRow& row = main_window_menus[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(shown[i].first, row.name) << "menu order";
    EXPECT_EQ(shown[i].second, row.parent);
    const QAction* a = view->action(*window.find(row.name));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().toStdString(), row.caption);
    EXPECT_EQ(a->isChecked(), (row.state & on) != 0);
    EXPECT_EQ(a->isVisible(), (row.state & hidden) == 0);
    // Qt takes a hidden action out of use as well, so only a shown one tells.
    if (a->isVisible()) {
      EXPECT_EQ(a->isEnabled(), (row.state & disabled) == 0);
    }
  }
}

TEST_F(MainWindowView, AClickOnAnyEnabledWidgetReachesItsControlsSlot) {
  int clicked = 0;
  const Control* last = nullptr;
  // The operator's click, delivered to whatever lies under the pointer.
  auto operator_click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
  for (const ControlRow& row : main_window_controls) {
    if (row.state & (hidden | disabled)) continue;
    if (row.kind == Kind::TextBox || row.kind == Kind::ScrollBar || row.kind == Kind::SpinButton)
      continue;  // these take typing, dragging or arrows, not clicks
    SCOPED_TRACE(row.name);
    Control* c = window.find(row.name);
    if (c->parent() && !c->parent()->enabled()) continue;
    c->on_click = [&, c] {
      ++clicked;
      last = c;
    };
    const int before = clicked;
    operator_click(widget(row.name));
    EXPECT_EQ(clicked, before + 1);
    EXPECT_EQ(last, c);
  }
  ASSERT_GT(clicked, 0);

  // A click on an option button leaves the model's selection on the screen.
  operator_click(widget("opt_70cm"));
  EXPECT_TRUE(window.opt_70cm.checked());
  EXPECT_TRUE(shown_checked(widget("opt_70cm")));
  EXPECT_FALSE(shown_checked(widget("opt_2m")));
}

// Alt with the underlined letter clicks a panel used as a button, as it clicks
// a command button (whose click Qt delivers later, animated); a disabled panel
// takes no key.
TEST_F(MainWindowView, AltWithTheAccessLetterClicksPanelsAndButtons) {
  view->top()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view->top()));
  struct Row {
    ui::Control* control;
    Qt::Key key;
  } rows[] = {{&window.cmd_sat_mode, Qt::Key_S},
              {&window.cmd_timer, Qt::Key_T},
              {&window.cmd_split, Qt::Key_R}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->name());
    int clicks = 0;
    row.control->on_click = [&clicks] { ++clicks; };
    row.control->set_enabled(true);
    view->sync();
    QTest::keyClick(view->top(), row.key, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    row.control->set_enabled(false);
    view->sync();
    QTest::keyClick(view->top(), row.key, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "disabled";
    row.control->on_click = nullptr;
  }
}

TEST_F(MainWindowView, TriggeringAMenuItemReachesItsSlot) {
  for (const MenuRow& row : main_window_menus) {
    Control* c = window.find(row.name);
    if (!window.children_of(c).empty() || (row.state & disabled)) continue;
    SCOPED_TRACE(row.name);
    int runs = 0;
    c->on_click = [&] { ++runs; };
    view->action(*c)->trigger();
    EXPECT_EQ(runs, 1);
  }
}

// The status line is the window's own status bar, under the documented layout:
// the notice on the left taking the room, then the line's health and the
// button, each showing what the model says.
TEST_F(MainWindowView, TheStatusLineRunsUnderTheLayoutWithTheNoticeHealthAndButton) {
  QStatusBar* bar = view->top()->statusBar();
  ASSERT_EQ(widget("frm_status_line"), bar);
  EXPECT_TRUE(bar->isVisible());
  const QRect client = view->client()->geometry();
  EXPECT_GE(bar->geometry().top(), client.bottom()) << "below every documented control";
  std::vector<QWidget*> in_order;
  for (const ControlRow& row : main_window_status_line) {
    if (!*row.parent) continue;
    SCOPED_TRACE(row.name);
    QWidget* w = widget(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(bar->isAncestorOf(w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shown_caption(w), row.caption);
    in_order.push_back(w);
  }
  ASSERT_EQ(in_order.size(), 3u);
  EXPECT_LT(in_order[0]->x(), in_order[1]->x());
  EXPECT_LT(in_order[1]->x(), in_order[2]->x());
  EXPECT_GT(in_order[0]->width(), in_order[1]->width()) << "the notice takes the room";

  dispatcher.run([&] {
    window.lbl_notice.set_caption("10:30:00  no reply from the radio on /dev/ttyUSB0");
    window.lbl_link_health.set_caption("no reply from the radio");
  });
  EXPECT_EQ(shown_caption(widget("lbl_notice")),
            "10:30:00  no reply from the radio on /dev/ttyUSB0");
  EXPECT_EQ(shown_caption(widget("lbl_link_health")), "no reply from the radio");
  EXPECT_EQ(widget("lbl_notice")->toolTip().toStdString(),
            "10:30:00  no reply from the radio on /dev/ttyUSB0")
      << "the whole notice under the pointer, however much of it fits";

  // A notice longer than the window is wide is cut short: the window keeps its
  // size, and the health and the button are still there whole.
  const QSize before = view->top()->size();
  dispatcher.run([&] { window.lbl_notice.set_caption(std::string(400, 'x')); });
  QCoreApplication::processEvents();
  EXPECT_EQ(view->top()->size(), before);
  for (const char* name : {"lbl_link_health", "cmd_all_messages"}) {
    SCOPED_TRACE(name);
    QWidget* w = widget(name);
    EXPECT_GE(w->width(), w->sizeHint().width());
    EXPECT_LE(w->geometry().right(), bar->width());
  }
}

TEST_F(MainWindowView, TheStatusLinesButtonAndTheNoticeTakeClicks) {
  for (const char* name : {"cmd_all_messages", "lbl_notice"}) {
    SCOPED_TRACE(name);
    int clicks = 0;
    window.find(name)->on_click = [&clicks] { ++clicks; };
    QTest::mouseClick(widget(name), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
  }
}

// Every menu of the bar is on it, none folded behind the bar's "more" arrow.
void expect_every_menu_on_the_bar(QMenuBar& bar) {
  auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  EXPECT_TRUE(!more || more->isHidden()) << "menus folded away at width " << bar.width();
  for (QAction* a : bar.actions()) {
    if (!a->isVisible()) continue;
    SCOPED_TRACE(a->text().toStdString());
    EXPECT_LE(bar.actionGeometry(a).right(), bar.width());
  }
}

// The status line's parts whole, and the notice room for its time of day at least.
void expect_the_status_line_whole(const qt::View& view) {
  for (const char* name : {"lbl_link_health", "cmd_all_messages"}) {
    SCOPED_TRACE(name);
    const QWidget* w = view.widget(std::string_view(name));
    EXPECT_GE(w->width(), w->sizeHint().width());
  }
  const QWidget* notice = view.widget(std::string_view("lbl_notice"));
  EXPECT_GE(notice->width(), notice->fontMetrics().horizontalAdvance("10:30:00  no reply"));
}

// Whether an option button's caption has room beside its box.
bool caption_fits(const QRadioButton& b) {
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  const QRect contents = b.style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, &b);
  return contents.width() >= b.fontMetrics().horizontalAdvance(b.text());
}

std::vector<std::string> option_captions_that_fit(const qt::View& view) {
  std::vector<std::string> fit;
  for (const QRadioButton* b : view.client()->findChildren<QRadioButton*>())
    if (caption_fits(*b)) fit.push_back(b->text().toStdString());
  return fit;
}

// A screen with less room than the layout: the layout is drawn smaller, and the
// menu bar and the status line with it, so they keep what they hold.
TEST_F(MainWindowView, DrawnSmallerTheMenuBarAndTheStatusLineShrinkWithTheLayout) {
  QMenuBar* bar = view->top()->menuBar();
  const QFont desktop = QApplication::font(bar);
  dispatcher.run([&] { window.lbl_notice.set_caption("10:30:00  no reply from the radio"); });
  const std::vector<std::string> fit_at_one = option_captions_that_fit(*view);
  EXPECT_GT(fit_at_one.size(), 20u);
  const QRect room(0, 0, 360, 300);
  view->fit_within(room);
  ASSERT_TRUE(run_events_until([&] { return view->client()->width() < 360; }, 8000));
  QCoreApplication::processEvents();
  EXPECT_LT(view->scale(), 0.6);
  EXPECT_TRUE(room.contains(view->top()->frameGeometry()))
      << view->top()->frameGeometry().width() << "x" << view->top()->frameGeometry().height();
  EXPECT_LT(QFontInfo(bar->font()).pixelSize(), QFontInfo(desktop).pixelSize());
  expect_every_menu_on_the_bar(*bar);
  expect_the_status_line_whole(*view);
  EXPECT_EQ(option_captions_that_fit(*view), fit_at_one) << "the boxes shrink with the captions";

  // Back on a large screen the bars take the desktop's font again.
  view->fit_within(QRect(0, 0, 2000, 1500));
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(view->scale(), 1.0);
  EXPECT_EQ(QFontInfo(bar->font()).pixelSize(), QFontInfo(desktop).pixelSize());
  expect_every_menu_on_the_bar(*bar);
}

// The operator resizes the window: the layout follows, keeping its proportions,
// and the bars shrink only once the layout is drawn smaller.
TEST_F(MainWindowView, AResizedWindowDrawsTheLayoutToFitItsNewSize) {
  QWidget* receive = widget("frm_freq_disp");
  ASSERT_NE(receive, nullptr);
  const QSize at_one = view->client()->size();
  const QRect drawn_at_one = receive->geometry();
  struct Case {
    double factor;
  };
  for (const Case c : {Case{0.5}, Case{1.5}, Case{1.0}}) {
    SCOPED_TRACE(c.factor);
    const QSize client(static_cast<int>(at_one.width() * c.factor),
                       static_cast<int>(at_one.height() * c.factor));
    view->top()->resize(view->top()->size() - view->client()->size() + client);
    ASSERT_TRUE(run_events_until([&] { return std::abs(view->scale() - c.factor) < 0.1; }, 8000))
        << view->scale();
    QCoreApplication::processEvents();
    const QRect drawn = receive->geometry();
    EXPECT_NEAR(drawn.width(), drawn_at_one.width() * view->scale(), 2);
    EXPECT_NEAR(drawn.height(), drawn_at_one.height() * view->scale(), 2);
    EXPECT_TRUE(view->client()->rect().contains(drawn)) << "inside the window";
    expect_every_menu_on_the_bar(*view->top()->menuBar());
  }
}

}  // namespace
}  // namespace kestrel::test
