// The view against a small window of its own: operator events reach the model,
// the model reaches the widgets, only what changed is redrawn, timers follow
// their controls, and the help strip follows real mouse moves.
#include "qt/view.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <limits>

#include "qt/control_timer.hpp"
#include "qt/event_wait.hpp"
#include "qt/look.hpp"

namespace kestrel::qt {
namespace {

using ui::Control;
using ui::Kind;
using ui::Twips;

// A model window with one control of each kind the tests drive. Places are in twips, 12 to a
// pixel. A parent is declared before its children, because each child's constructor takes the
// parent's address and members are built in declaration order.
struct TestWindow : ui::Window {
  TestWindow() : Window("frm_test", "Test Window", Twips{0, 0, 6000, 4200}) {
    frm_a.place = {120, 120, 2400, 1800};
    frm_a.set_caption("Group");
    frm_a.help = "Frame help";
    opt_1.place = {120, 240, 1800, 300};
    opt_1.set_caption("One");
    opt_1.help = "Option one";
    opt_2.place = {120, 600, 1800, 300};
    // Without a help text, like opt_quiet below; the help strip test depends on both staying that
    // way.
    opt_2.set_caption("Two");
    opt_quiet.place = {120, 960, 1800, 300};
    opt_quiet.set_caption("Quiet");
    opt_off.place = {120, 1320, 1800, 300};
    opt_off.set_caption("Off");
    opt_off.help = "Never shown while disabled";
    opt_off.set_enabled(false);
    cmd_go.place = {2760, 120, 1200, 360};
    cmd_go.set_caption("&Go");
    cmd_go.help = "Go button";
    cmd_panel.place = {2760, 600, 1200, 360};
    cmd_panel.set_caption("&Panel");
    cmd_panel.help = "Panel button";
    scr.place = {2760, 1080, 2400, 255};
    scr.set_range(-100, 100);
    txt.place = {2760, 1440, 2400, 300};
    gauge.place = {2760, 1860, 2400, 300};
    // The scale starts at 25, not 0, so a fraction computed as value / maximum would show up as
    // wrong.
    gauge.set_range(25, 150);
    chk.place = {2760, 2280, 2400, 300};
    chk.set_caption("Check");
    spin.place = {2760, 2700, 255, 315};
    spin.set_range(0, 11);
    spin.set_value(5);
    lbl_help.place = {120, 3600, 5700, 255};
    // Only the interval is set: the timer test expects the timer to stand still until its control
    // is enabled.
    tmr.set_interval_ms(1000);
    item(menu_file, "&File");
    item(menu_go, "&Go");
    item(menu_mark, "Marked");
    menu_mark.set_checked(true);
    item(menu_hidden, "Hidden");
    menu_hidden.set_visible(false);
    item(menu_off, "Off");
    menu_off.set_enabled(false);
    item(menu_sub, "More");
    item(menu_sub_item, "Deeper");
    // The sink captures this, so the window has to stay at one address for as long as the view can
    // send it help texts.
    help_sink = [this](const std::string& t) { lbl_help.set_caption(t); };
  }
  static void item(Control& c, const char* caption) { c.set_caption(caption); }

  Control frm_a{*this, "frm_a", Kind::Frame};
  Control opt_1{*this, "opt_1", Kind::OptionButton, &frm_a};
  Control opt_2{*this, "opt_2", Kind::OptionButton, &frm_a};
  Control opt_quiet{*this, "opt_quiet", Kind::OptionButton, &frm_a};
  Control opt_off{*this, "opt_off", Kind::OptionButton, &frm_a};
  Control cmd_go{*this, "cmd_go", Kind::CommandButton};
  Control cmd_panel{*this, "cmd_panel", Kind::Panel};
  Control scr{*this, "scr", Kind::ScrollBar};
  Control txt{*this, "txt", Kind::TextBox};
  Control gauge{*this, "gauge", Kind::Gauge};
  Control chk{*this, "chk", Kind::CheckBox};
  Control spin{*this, "spin", Kind::SpinButton};
  Control lbl_help{*this, "lbl_help", Kind::Panel};
  Control tmr{*this, "tmr", Kind::Timer};
  Control menu_file{*this, "menu_file", Kind::Menu};
  Control menu_go{*this, "menu_go", Kind::Menu, &menu_file};
  Control menu_mark{*this, "menu_mark", Kind::Menu, &menu_file};
  Control menu_hidden{*this, "menu_hidden", Kind::Menu, &menu_file};
  Control menu_off{*this, "menu_off", Kind::Menu, &menu_file};
  Control menu_sub{*this, "menu_sub", Kind::Menu, &menu_file};
  Control menu_sub_item{*this, "menu_sub_item", Kind::Menu, &menu_sub};
};

// Holds the model, the dispatcher and the view drawn from them. The view is declared last and so
// destroyed first, while the window and dispatcher it was built on still exist. Tests change the
// model inside d.run(), which brings the widgets up to date when the change is done.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    // Qt needs its application object before the first widget is created, so this comes ahead of
    // the view.
    test::ensure_qt_app();
    w.show();
    view = std::make_unique<View>(w, d);
    // A fatal ASSERT cannot be used in a constructor. Waiting for exposure matters because real
    // mouse moves only reach a window that is on the screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view->top()));
  }
  template <class T = QWidget>
  T* widget(const Control& c) {
    // Gives null when the control's widget is not a T, so a wrong kind fails at the first use.
    return qobject_cast<T*>(view->widget(c));
  }
  // A real mouse move to a point of a widget, delivered by the window system.
  void move_over(QWidget* target, QPoint at) {
    QTest::mouseMove(target, at);
    // Lets the queued move arrive before the caller looks at the strip.
    QCoreApplication::processEvents();
  }
  void move_over(const Control& c) { move_over(view->widget(c), view->widget(c)->rect().center()); }
  // Reads the model's caption, not the label's text; tests that care about the drawing check the
  // label as well.
  std::string strip() const { return w.lbl_help.caption(); }

  TestWindow w;
  Dispatcher d;
  std::unique_ptr<View> view;
};

TEST_F(ViewTest, ClicksOnWidgetsReachTheModelsSlots) {
  int go = 0, panel = 0, two = 0;
  w.cmd_go.on_click = [&] { ++go; };
  w.cmd_panel.on_click = [&] { ++panel; };
  w.opt_2.on_click = [&] { ++two; };
  w.opt_1.select();
  // select() above was called outside the dispatcher, so the widgets have not heard of it; this
  // draws the selection before the clicks start from it.
  d.sync_all();

  QTest::mouseClick(widget(w.cmd_go), Qt::LeftButton);
  QTest::mouseClick(widget(w.cmd_panel), Qt::LeftButton);
  QTest::mouseClick(widget(w.opt_2), Qt::LeftButton);
  EXPECT_EQ(go, 1);
  EXPECT_EQ(panel, 1) << "a panel used as a button clicks on press and release";
  EXPECT_EQ(two, 1);
  EXPECT_TRUE(w.opt_2.checked());
  EXPECT_FALSE(w.opt_1.checked()) << "the model clears the group";
  EXPECT_TRUE(widget<QRadioButton>(w.opt_2)->isChecked());
  EXPECT_FALSE(widget<QRadioButton>(w.opt_1)->isChecked());

  // Clicking the selected button again runs its action and leaves it selected;
  // Qt alone would have turned a non-exclusive radio button off.
  QTest::mouseClick(widget(w.opt_2), Qt::LeftButton);
  EXPECT_EQ(two, 2);
  EXPECT_TRUE(widget<QRadioButton>(w.opt_2)->isChecked());
}

// The second press arrives as a double click in place of a press, so it gives "double" without
// another "down". The release after it gives "up" but must not count as a second click, for the
// panel and the push button alike.
TEST_F(ViewTest, DoubleClickIsOneClickThenOneDoubleClick) {
  std::vector<std::string> events;
  w.cmd_panel.on_mouse_down = [&] { events.push_back("down"); };
  w.cmd_panel.on_mouse_up = [&] { events.push_back("up"); };
  w.cmd_panel.on_click = [&] { events.push_back("click"); };
  w.cmd_panel.on_double_click = [&] { events.push_back("double"); };
  // What a double click delivers to a widget: press, release, double click, release.
  QWidget* p = widget(w.cmd_panel);
  QTest::mouseClick(p, Qt::LeftButton);
  QTest::mouseDClick(p, Qt::LeftButton);
  QTest::mouseRelease(p, Qt::LeftButton);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click", "double", "up"}));

  int go_clicks = 0, go_doubles = 0;
  w.cmd_go.on_click = [&] { ++go_clicks; };
  w.cmd_go.on_double_click = [&] { ++go_doubles; };
  QTest::mouseClick(widget(w.cmd_go), Qt::LeftButton);
  QTest::mouseDClick(widget(w.cmd_go), Qt::LeftButton);
  QTest::mouseRelease(widget(w.cmd_go), Qt::LeftButton);
  EXPECT_EQ(go_clicks, 1);
  EXPECT_EQ(go_doubles, 1);
}

TEST_F(ViewTest, MouseHeldOnAPanelIsDownUntilReleased) {
  std::vector<std::string> events;
  w.cmd_panel.on_mouse_down = [&] { events.push_back("down"); };
  w.cmd_panel.on_mouse_up = [&] { events.push_back("up"); };
  QWidget* p = widget(w.cmd_panel);
  QTest::mousePress(p, Qt::LeftButton);
  EXPECT_EQ(events, std::vector<std::string>{"down"});
  // Disabled while held (the radio keyed): the release still reaches it.
  d.run([&] { w.cmd_panel.set_enabled(false); });
  // QWidget drops mouse events while it is disabled, so without special care in the view this
  // release would be lost and the model would go on believing the button is held.
  QTest::mouseRelease(p, Qt::LeftButton);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ViewTest, OperatorScrollRunsTheChangeActionAndCodeDoesNotEchoBack) {
  int changes = 0;
  w.scr.on_change = [&] { ++changes; };
  auto* bar = widget<QScrollBar>(w.scr);
  EXPECT_EQ(bar->minimum(), -100);
  EXPECT_EQ(bar->maximum(), 100);

  // One step down from 0. A range taken as unsigned, or clamped at 0, would not reach -1.
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w.scr.value(), -1) << "a signed range";
  EXPECT_EQ(changes, 1);

  // Moving the bar to 40 makes Qt announce a new value just as an operator's scroll does. If the
  // view passed that on to the model, the count would be 3.
  d.run([&] { w.scr.set_value(40); });
  EXPECT_EQ(changes, 2) << "the model's own change, once; drawing it runs nothing";
  EXPECT_EQ(bar->value(), 40);
}

TEST_F(ViewTest, TypingRunsTheChangeActionWithTheNewText) {
  std::vector<std::string> seen;
  w.txt.on_change = [&] { seen.push_back(w.txt.text()); };
  // Keys go in one at a time, so the action runs once per character and sees the text as it grows.
  QTest::keyClicks(widget(w.txt), "ab");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab"}));
  d.run([&] { w.txt.set_text("xyz"); });
  EXPECT_EQ(widget<QLineEdit>(w.txt)->text(), "xyz");
  // Two keys and one change by the model; an echo from the line edit would add a fourth entry.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ViewTest, MenuItemsTriggerTheirClickAndMirrorTheirState) {
  int go = 0, mark = 0;
  w.menu_go.on_click = [&] { ++go; };
  w.menu_mark.on_click = [&] { ++mark; };
  QAction* go_action = view->action(w.menu_go);
  QAction* mark_action = view->action(w.menu_mark);
  ASSERT_NE(go_action, nullptr);
  go_action->trigger();
  EXPECT_EQ(go, 1);

  EXPECT_TRUE(mark_action->isChecked());
  mark_action->trigger();  // Qt toggles a checked action; the model keeps the mark
  EXPECT_EQ(mark, 1);
  // The click handler leaves the model's mark as it was, so the model shows no change to draw, yet
  // the action has just been unticked by Qt. The view has to put the tick back all the same.
  EXPECT_TRUE(mark_action->isChecked());
  d.run([&] { w.menu_mark.set_checked(false); });
  EXPECT_FALSE(mark_action->isChecked());
  EXPECT_FALSE(mark_action->isCheckable()) << "unchecked items show no empty box";

  EXPECT_FALSE(view->action(w.menu_hidden)->isVisible());
  EXPECT_FALSE(view->action(w.menu_off)->isEnabled());
  ASSERT_NE(view->menu(w.menu_sub), nullptr);
  // An item with children becomes a submenu; it holds just menu_sub_item, which is reached as an
  // action of its own.
  EXPECT_EQ(view->menu(w.menu_sub)->actions().size(), 1);
  EXPECT_EQ(view->action(w.menu_sub_item)->text(), "Deeper");
  EXPECT_EQ(view->top()->menuBar()->actions().first()->text(), "&File");
}

TEST_F(ViewTest, TheModelReachesTheWidgets) {
  // All changes are made in one event, so the checks below see what a single round of drawing
  // brings to the widgets.
  d.run([&] {
    w.cmd_go.set_caption("Stop");
    w.cmd_panel.set_back_colour(ui::colour::orange);
    w.cmd_panel.set_fore_colour(ui::colour::red);
    w.opt_2.set_strike_through(true);
    w.opt_2.select();
    w.chk.set_checked(true);
    w.txt.set_visible(false);
    w.frm_a.set_enabled(false);
    w.gauge.set_fvalue(87.5);
    w.set_caption("Renamed");
  });
  EXPECT_EQ(widget<QPushButton>(w.cmd_go)->text(), "Stop");
  const QPalette pal = widget(w.cmd_panel)->palette();
  // 33023 is 128 * 256 + 255: the low byte is red (255), the next green (128), the highest blue
  // (0). Read the other way round, the panel would come out blue.
  EXPECT_EQ(pal.color(QPalette::Window), QColor(255, 128, 0)) << "33023 is orange, red low";
  EXPECT_EQ(pal.color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(widget(w.opt_2)->font().strikeOut());
  EXPECT_FALSE(widget(w.opt_1)->font().strikeOut());
  EXPECT_TRUE(widget<QRadioButton>(w.opt_2)->isChecked());
  EXPECT_TRUE(widget<QAbstractButton>(w.chk)->isChecked());
  EXPECT_FALSE(widget(w.txt)->isVisible());
  // Only the frame was disabled in the model; Qt disables the children of a disabled widget along
  // with it.
  EXPECT_FALSE(widget(w.opt_1)->isEnabled()) << "disabled through its frame";
  EXPECT_DOUBLE_EQ(static_cast<GaugeWidget*>(widget(w.gauge))->value(), 87.5);
  // On the scale from 25 to 150 the reading 87.5 lies at (87.5 - 25) / 125 = 0.5.
  EXPECT_DOUBLE_EQ(static_cast<GaugeWidget*>(widget(w.gauge))->fraction(), 0.5);
  EXPECT_EQ(view->top()->windowTitle(), "Renamed");

  d.run([&] { w.cmd_panel.set_back_colour(ui::colour::none); });
  EXPECT_EQ(widget(w.cmd_panel)->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window))
      << "no colour: the default comes back";
  d.run([&] { w.hide(); });
  EXPECT_FALSE(view->top()->isVisible());
}

TEST_F(ViewTest, GaugeReadingsOutsideTheScaleStayInTheBar) {
  auto* g = static_cast<GaugeWidget*>(widget(w.gauge));
  // Finite readings are held to the ends of the scale: 331.5 fills the bar and -40 empties it. NaN
  // and infinity are not readings at all and give an empty bar, so infinity must not be treated as
  // merely a large value.
  const struct {
    double value, fraction;
  } cases[] = {{25, 0},  {150, 1},          {331.5, 1},
               {-40, 0}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : cases) {
    d.run([&] { w.gauge.set_fvalue(c.value); });
    EXPECT_DOUBLE_EQ(g->fraction(), c.fraction) << c.value;
    // Paints at once rather than at some later event, so the drawing code itself runs with every
    // one of these values.
    g->repaint();
  }
  // The scale is 10 - 10 = 0 wide, and dividing by that width has no usable result; the bar is
  // expected to be empty.
  d.run([&] { w.gauge.set_range(10, 10); });
  EXPECT_DOUBLE_EQ(g->fraction(), 0) << "an empty scale";
}

TEST_F(ViewTest, OnlyTheControlsThatChangedAreRedrawn) {
  std::map<const Control*, std::uint64_t> before;
  // Building the view has already drawn the controls, so the test compares against counts taken
  // here instead of against zero.
  for (const Control* c : w.controls()) before[c] = view->draws(*c);
  d.run([&] {
    w.lbl_help.set_caption("changed");
    w.scr.set_value(3);
  });
  for (const Control* c : w.controls()) {
    const bool changed = c == &w.lbl_help || c == &w.scr;
    // Exactly one draw for each of the two changed controls and none for the others. A view that
    // redrew everything would still look right on screen and fail only here.
    EXPECT_EQ(view->draws(*c), before[c] + (changed ? 1 : 0)) << c->name();
  }
  d.run([] {});
  EXPECT_EQ(view->draws(w.lbl_help), before[&w.lbl_help] + 1) << "nothing moved, nothing drawn";
}

TEST_F(ViewTest, DrawingOnceAFrameDrawsAFloodOfChangesOnceAndEveryEventStillEnds) {
  d.sync_once_a_frame = true;
  int ended = 0;
  d.after_event = [&] { ++ended; };
  d.sync_all();  // a frame starts
  const std::uint64_t before = view->draws(w.txt);
  for (int i = 0; i < 200; ++i) d.run([&, i] { w.txt.set_text(std::to_string(144'000 + i)); });
  EXPECT_EQ(ended, 200) << "the end check follows every event at once";
  ASSERT_TRUE(
      test::run_events_until([&] { return widget<QLineEdit>(w.txt)->text() == "144199"; }, 8000));
  // Once at the frame's end; once more at most, had the first run come after it.
  EXPECT_GE(view->draws(w.txt), before + 1);
  EXPECT_LE(view->draws(w.txt), before + 2);

  // A lone event after a quiet frame is drawn at once.
  test::run_events_for(2 * Dispatcher::draw_frame_ms);
  d.run([&] { w.txt.set_text("145500"); });
  EXPECT_EQ(widget<QLineEdit>(w.txt)->text(), "145500");
  // So is an operator's own event, whatever is pending.
  d.run([&] { w.txt.set_text("145510"); });
  d.run_for(w.chk, [&] { w.txt.set_text("typed"); });
  EXPECT_EQ(widget<QLineEdit>(w.txt)->text(), "typed");
}

TEST_F(ViewTest, TimersFollowTheirControlsAndTickThroughTheDispatcher) {
  const ModelTimers timers({&w}, d);
  QTimer* t = timers.timer(w.tmr);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->isActive());
  d.run([&] { w.tmr.set_enabled(true); });
  EXPECT_TRUE(t->isActive());
  EXPECT_EQ(t->interval(), 1000);

  test::run_events_for(400);
  EXPECT_LT(t->remainingTime(), 750);
  // Stopped and started inside one event: the interval begins again.
  d.run([&] {
    w.tmr.set_enabled(false);
    w.tmr.set_enabled(true);
  });
  EXPECT_GT(t->remainingTime(), 900);

  d.run([&] { w.tmr.set_enabled(false); });
  EXPECT_FALSE(t->isActive());

  int ticks = 0;
  w.tmr.on_tick = [&] {
    ++ticks;
    w.lbl_help.set_caption("tick " + std::to_string(ticks));
  };
  d.run([&] {
    w.tmr.set_interval_ms(20);
    w.tmr.set_enabled(true);
  });
  EXPECT_EQ(t->interval(), 20);
  ASSERT_TRUE(test::run_events_until([&] { return ticks >= 2; }, 2000));
  d.run([&] { w.tmr.set_enabled(false); });
  EXPECT_EQ(static_cast<QLabel*>(widget(w.lbl_help))->text().toStdString(),
            "tick " + std::to_string(ticks))
      << "a tick's changes are drawn";
}

TEST_F(ViewTest, AfterEventRunsAfterEveryDispatchedEvent) {
  int after = 0;
  d.after_event = [&] { ++after; };
  QTest::mouseClick(widget(w.cmd_go), Qt::LeftButton);
  EXPECT_GE(after, 2) << "mouse down, mouse up, click";
  // The number of events in a mouse click is only bounded from below, so the exact check starts
  // from here: triggering a menu item is one event and adds exactly one.
  const int was = after;
  view->action(w.menu_go)->trigger();
  EXPECT_EQ(after, was + 1);
}

// The dispatcher catches what a handler throws and passes its what() text to on_fault. Qt does not
// support exceptions travelling through its event loop, so none may get out of the widget's
// handler.
TEST_F(ViewTest, AFaultInAModelCallIsReportedAndTheEventAbandoned) {
  std::string fault;
  d.on_fault = [&](const std::string& why) { fault = why; };
  w.cmd_go.on_click = [] { throw std::runtime_error("bad data"); };
  QTest::mouseClick(widget(w.cmd_go), Qt::LeftButton);
  EXPECT_EQ(fault, "bad data");
}

TEST_F(ViewTest, RoutedNotificationsRunThroughTheDispatcher) {
  std::function<void()> slot = [&] { w.lbl_help.set_caption("from the port"); };
  // route() takes the variable itself and puts the dispatcher around the handler in it. A plain
  // call to slot() afterwards draws the label with no d.run() in sight.
  d.route(slot);
  slot();
  EXPECT_EQ(static_cast<QLabel*>(widget(w.lbl_help))->text(), "from the port");
  // The model sets a new handler: it is taken in after that event.
  d.run([&] { slot = [&] { w.lbl_help.set_caption("new handler"); }; });
  // The event above replaced the wrapped handler with a bare one. Had the dispatcher not wrapped
  // it again after that event, the caption would change in the model while the label kept its old
  // text.
  slot();
  EXPECT_EQ(static_cast<QLabel*>(widget(w.lbl_help))->text(), "new handler");

  std::function<void(const std::string&)> failure;
  // Routed while still empty: the handler set later is picked up in the same way, and its argument
  // passes through unchanged.
  d.route(failure);
  d.run([&] { failure = [&](const std::string& why) { w.lbl_help.set_caption(why); }; });
  failure("pulled");
  EXPECT_EQ(static_cast<QLabel*>(widget(w.lbl_help))->text(), "pulled");
}

TEST_F(ViewTest, ClosingAWindowAsksTheModel) {
  int asked = 0;
  w.on_close = [&] { ++asked; };
  // The handler only counts and does not hide the window, so Qt's close has to be refused.
  view->top()->close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(view->top()->isVisible()) << "the model kept it open";
  // With no handler the close goes ahead, but it hides the model's window and leaves the widgets
  // alive to be shown again.
  w.on_close = nullptr;
  view->top()->close();
  EXPECT_FALSE(w.visible());
  EXPECT_FALSE(view->top()->isVisible()) << "hidden, not destroyed";
  EXPECT_NE(view->widget(w.cmd_go), nullptr);
}

// --- The help strip with real mouse moves --------------------------------------

// A point of a frame that no child covers: its own area.
QPoint own_area(QWidget* frame) {
  for (int y = frame->height() - 3; y > 0; y -= 2)
    for (int x = 3; x < frame->width() - 3; x += 2)
      if (!frame->childAt(x, y)) return {x, y};
  return {1, frame->height() / 2};
}

// The order of the moves carries the test, because the strip keeps its last text until another one
// replaces it.
TEST_F(ViewTest, HelpStripFollowsTheMouse) {
  move_over(w.cmd_go);
  EXPECT_EQ(strip(), "Go button");
  move_over(w.opt_1);
  EXPECT_EQ(strip(), "Option one");
  move_over(widget(w.frm_a), own_area(widget(w.frm_a)));
  EXPECT_EQ(strip(), "Frame help") << "the frame's own area";
  move_over(w.opt_2);
  EXPECT_EQ(strip(), "Frame help") << "a child without a text is not its frame";
  // After opt_2 the strip would read "Frame help" even if the move had been passed to the frame.
  // Going over the panel first settles it: opt_quiet must now leave "Panel button" standing.
  move_over(w.cmd_panel);
  EXPECT_EQ(strip(), "Panel button");
  move_over(w.opt_quiet);
  EXPECT_EQ(strip(), "Panel button") << "the frame never sees its child's moves";
  // The help label ends at 5820 of the window's 6000 twips, 485 of 500 pixels, so a point four
  // pixels from the right edge lies beyond the controls.
  move_over(view->client(), QPoint(view->client()->width() - 4, view->client()->height() - 4));
  EXPECT_EQ(strip(), "Panel button") << "the window background leaves the strip";
  EXPECT_EQ(static_cast<QLabel*>(widget(w.lbl_help))->text(), "Panel button");
}

// opt_off has a help text of its own, which must not show while it is disabled. With the frame
// disabled too, the move goes one level further up, to the window.
TEST_F(ViewTest, ADisabledControlHandsTheMouseToItsFrame) {
  move_over(w.cmd_go);
  move_over(w.opt_off);
  EXPECT_EQ(strip(), "Frame help");
  int window_moves = 0;
  w.on_mouse_move = [&] { ++window_moves; };
  d.run([&] { w.frm_a.set_enabled(false); });
  // Puts a known text in the strip, so that a "Frame help" left over from the first half cannot be
  // mistaken for a result. The button takes this move itself, which is why the window counts only
  // the next one.
  move_over(w.cmd_go);
  move_over(w.opt_1);
  EXPECT_EQ(strip(), "Go button") << "a disabled frame passes the move on to the window";
  EXPECT_EQ(window_moves, 1);
}

TEST_F(ViewTest, SpinArrowsStepTheValueByOneAndRunItsChange) {
  std::vector<int> seen;
  w.spin.on_change = [&] { seen.push_back(w.spin.value()); };
  auto* arrows = static_cast<SpinArrows*>(widget(w.spin));
  QTest::mouseClick(arrows->up(), Qt::LeftButton);
  QTest::mouseClick(arrows->down(), Qt::LeftButton);
  QTest::mouseClick(arrows->down(), Qt::LeftButton);
  // From the starting value 5: up to 6, then down twice to 5 and 4, with one change for each
  // click.
  EXPECT_EQ(seen, (std::vector<int>{6, 5, 4}));
}

// --- A text list: the error window's lines ----------------------------------

struct LogWindow : ui::Window {
  LogWindow() : Window("frm_log", "Log", Twips{0, 0, 6000, 3000}) {}
  Control txt_lines{*this, "txt_lines", Kind::ListBox};
};

TEST(TextListView, KeepsEveryLineAndFillsItsWindow) {
  test::ensure_qt_app();
  LogWindow w;
  Dispatcher d;
  View view(w, d);
  auto* text = qobject_cast<QPlainTextEdit*>(view.widget(w.txt_lines));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  // Every line is an event of its own. The count of exactly 500 also shows that appending leaves
  // no blank line at either end.
  for (int i = 0; i < 500; ++i) d.run([&] { w.txt_lines.add_item("line " + std::to_string(i)); });
  EXPECT_EQ(text->blockCount(), 500);
  EXPECT_EQ(text->document()->findBlockByNumber(0).text(), "line 0");
  EXPECT_EQ(text->document()->findBlockByNumber(499).text(), "line 499");
  d.run([&] { w.txt_lines.set_items({"fresh"}); });
  EXPECT_EQ(text->toPlainText(), "fresh");
  EXPECT_EQ(text->geometry(), view.client()->rect());
}

// A window shown already but behind another is brought in front when asked,
// and only then: a redraw for anything else leaves the windows as they are.
TEST(TextListView, AWindowShownBehindAnotherComesForwardWhenAsked) {
  test::ensure_qt_app();
  LogWindow log, other;
  Dispatcher d;
  log.show();
  other.show();
  View log_view(log, d), other_view(other, d);
  other_view.top()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other_view.top()));
  d.run([&] { log.txt_lines.add_item("a line"); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(other_view.top()->isActiveWindow());
  d.run([&] { log.bring_forward(); });
  EXPECT_TRUE(QTest::qWaitForWindowActive(log_view.top()));
}

// Twelve twips make a pixel, rounded to the nearest: 8565 / 12 = 713.75 gives 714. A point is 20
// twips, so a 24 point font is 480 / 12 = 40 pixels high; size 0 selects the default of 14 pixels.
TEST(Look, TwipsScaleToPixelsAndFontsWithThem) {
  test::ensure_qt_app();
  EXPECT_EQ(to_px(1440), 120);
  EXPECT_EQ(to_px(8565), 714);
  EXPECT_EQ(to_px(-120), -10);
  EXPECT_EQ(control_font(24).pixelSize(), 40);
  EXPECT_EQ(control_font(18).pixelSize(), 30);
  EXPECT_EQ(control_font(0).pixelSize(), 14);
  EXPECT_TRUE(control_font(0, true).strikeOut());
  EXPECT_EQ(to_qcolor(ui::colour::green, Qt::black), QColor(0, 255, 0));
  EXPECT_EQ(to_qcolor(ui::colour::yellow, Qt::black), QColor(255, 255, 0));
  // The second argument is used only where the model has no colour; the window background comes
  // from the palette whatever the fallback is.
  EXPECT_EQ(to_qcolor(ui::colour::none, Qt::blue), QColor(Qt::blue));
  EXPECT_EQ(to_qcolor(ui::colour::window_background, Qt::blue),
            QApplication::palette().color(QPalette::Window));
}

// --- A graph window that places its own graph ------------------------------------

struct ChartWindow : ui::Window {
  ChartWindow() : Window("frm_chart", "Chart", Twips{0, 0, 6000, 3600}) {
    Graph1.place = {0, 0, 6000, 3000};
    Graph1.set_caption("Readings");
    Graph1.axis_label = "Value";
    Graph1.time_axis_label = "Minutes";
    Graph1.points_per_time_unit = 4;
    Graph1.set_range(0, 10);
    Graph1.set_point_count(12);
    on_resize = [this](int w, int h) {
      sizes.emplace_back(w, h);
      Graph1.set_place({0, 0, w, h - 600});
    };
  }
  Control Graph1{*this, "Graph1", Kind::Graph};
  std::vector<std::pair<int, int>> sizes;
};

TEST(GraphView, PointsSpreadOverTheSpanOnTheValueScale) {
  test::ensure_qt_app();
  ChartWindow w;
  Dispatcher d;
  View view(w, d);
  auto* g = static_cast<GraphWidget*>(view.widget(w.Graph1));
  d.run([&] {
    for (double y : {2.0, 5.0, 10.0}) w.Graph1.plot_point(y);
  });
  EXPECT_EQ(g->trace().points.size(), 3u);
  EXPECT_EQ(g->trace().span, 12);
  // The next point goes into slot 3, counting from 0.
  EXPECT_EQ(g->trace().next, 3u);
  EXPECT_EQ(g->trace().time_label, "Minutes");
  const QRectF area = g->plot_area();
  EXPECT_DOUBLE_EQ(g->point_at(0, 0).x(), area.left());
  // Twelve slots have eleven gaps between them, so slot 11 lies exactly on the right edge;
  // dividing the width by 12 would stop short of it.
  EXPECT_DOUBLE_EQ(g->point_at(11, 0).x(), area.right()) << "the last slot of the span";
  EXPECT_DOUBLE_EQ(g->point_at(0, 0).y(), area.bottom());
  EXPECT_DOUBLE_EQ(g->point_at(0, 10).y(), area.top());
  EXPECT_DOUBLE_EQ(g->point_at(0, 99).y(), area.top()) << "off the scale stays in the plot";
  g->repaint();
}

TEST(GraphView, ACopyRequestPutsThePictureOnTheClipboardOnce) {
  test::ensure_qt_app();
  ChartWindow w;
  Dispatcher d;
  View view(w, d);
  QGuiApplication::clipboard()->clear();
  d.run([&] { w.Graph1.request_copy(); });
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), view.widget(w.Graph1)->size());
  // Emptied again so that a second copy would be noticed. If the request outlived the first
  // drawing, every new point would overwrite whatever the operator had copied since.
  QGuiApplication::clipboard()->clear();
  d.run([&] { w.Graph1.plot_point(1); });
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << "served once";
}

TEST(GraphView, ResizingTheWindowTellsTheModelInTwips) {
  test::ensure_qt_app();
  ChartWindow w;
  w.show();
  Dispatcher d;
  View view(w, d);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.top()));
  view.top()->resize(view.top()->width() + 100, view.top()->height() + 50);
  // The window system may deliver the resize late and in several steps, so the test waits for the
  // last reported size to fit. It measures the client area, because the model's sizes are compared
  // with that and not with the outer window.
  ASSERT_TRUE(test::run_events_until(
      [&] { return !w.sizes.empty() && w.sizes.back().first == view.client()->width() * 12; },
      2000));
  EXPECT_EQ(w.sizes.back().second, view.client()->height() * 12);
  EXPECT_EQ(view.widget(w.Graph1)->width(), view.client()->width()) << "the model placed it";
}

}  // namespace
}  // namespace kestrel::qt
