// The help strip of the main window under real mouse moves, delivered by the
// window system to whatever widget lies under the pointer: every text of the help
// table appears, frames answer for their own area only, and places without a text
// leave the strip as it was.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>

#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "support/main_window_table.hpp"
#include "ui/main_window.hpp"

namespace kestrel::test {
namespace {

// A point of a frame that none of its children covers.
QPoint own_area(QWidget* frame) {
  for (int y = frame->height() - 3; y > 0; y -= 2)
    for (int x = 3; x < frame->width() - 3; x += 2)
      if (!frame->childAt(x, y)) return {x, y};
  ADD_FAILURE() << "no own area in " << frame->objectName().toStdString();
  return {};
}

struct MainWindowHelp : ::testing::Test {
  void SetUp() override {
    ensure_qt_app();
    window.help_sink = [this](const std::string& t) { window.lbl_help.set_caption(t); };
    window.show();
    view = std::make_unique<qt::View>(window, dispatcher);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->top()));
  }
  QWidget* widget(const char* name) const { return view->widget(std::string_view(name)); }
  void move_to(QWidget* w, QPoint at) {
    QTest::mouseMove(w, at);
    QCoreApplication::processEvents();
  }
  void move_to(const char* name) { move_to(widget(name), widget(name)->rect().center()); }
  std::string strip() const {
    return qobject_cast<QLabel*>(view->widget(window.lbl_help))->text().toStdString();
  }
  // Brings a control out as the operator would find it at work: shown, usable,
  // and on top of a frame that shares its place.
  void bring_out(ui::Control& c) {
    dispatcher.run([&c] {
      for (ui::Control* p = &c; p; p = p->parent()) {
        p->set_visible(true);
        p->set_enabled(true);
      }
    });
    ui::Control* outer = &c;
    while (outer->parent()) outer = outer->parent();
    view->widget(*outer)->raise();
  }

  ui::MainWindow window;
  qt::Dispatcher dispatcher;
  std::unique_ptr<qt::View> view;
};

TEST_F(MainWindowHelp, EveryHelpTextAppearsUnderTheMouse) {
  for (const HelpRow& row : main_window_help) {
    SCOPED_TRACE(row.name);
    ui::Control* c = window.find(row.name);
    ASSERT_NE(c, nullptr);
    bring_out(*c);
    // Start from another text, so each row shows its own.
    move_to("panel_mox");
    if (std::string(row.name) == "panel_mox") move_to("cmd_timer");
    QWidget* w = widget(row.name);
    move_to(w, c->kind() == ui::Kind::Frame ? own_area(w) : w->rect().center());
    EXPECT_EQ(strip(), row.text);
  }
}

TEST_F(MainWindowHelp, FromTheTimerButtonToAPlaceWithoutATextTheStripStays) {
  const std::string timer_text = "Click to turn ON,  Exit program to turn OFF";
  move_to("cmd_timer");
  ASSERT_EQ(strip(), timer_text);
  // The window's background, right of the timer button.
  move_to(view->client(), widget("cmd_timer")->geometry().center() + QPoint(120, 0));
  EXPECT_EQ(strip(), timer_text);
  // A control without a text, in a frame without one.
  move_to("cmd_external");
  EXPECT_EQ(strip(), timer_text);
  // A control without a text inside a frame with one: the frame does not answer for it.
  move_to("opt_2m");
  EXPECT_EQ(strip(), timer_text);
}

TEST_F(MainWindowHelp, DisabledBandButtonsLeaveTheMouseToTheBandFrame) {
  move_to("cmd_timer");
  ASSERT_FALSE(window.opt_6m.enabled());
  move_to("opt_6m");
  EXPECT_EQ(strip(), "Band Switch");
}

}  // namespace
}  // namespace kestrel::test
