// Windows the operator has not opened get no widgets, timers or not: their
// timers run without them, and a window shown later is built then, showing
// what its ticks changed.
#include "qt/lazy_views.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "qt/control_timer.hpp"
#include "qt/event_wait.hpp"

namespace kestrel::qt {
namespace {

using ui::Kind;
using ui::Twips;

struct MainWindow : ui::Window {
  MainWindow() : ui::Window("frm_main", "Main", Twips{0, 0, 3000, 1500}) {
    lbl_state.place = {120, 120, 2000, 300};
  }
  ui::Control lbl_state{*this, "lbl_state", Kind::Label};
};

struct PolledWindow : ui::Window {
  PolledWindow() : ui::Window("frm_polled", "Polled", Twips{0, 0, 3000, 1500}) {
    lbl_polls.place = {120, 120, 2000, 300};
  }
  ui::Control tmr_poll{*this, "tmr_poll", Kind::Timer};
  ui::Control lbl_polls{*this, "lbl_polls", Kind::Label};
};

TEST(LazyViews, AWindowWithATimerIsBuiltOnlyWhenShownAndItsTimerRunsWithoutIt) {
  test::ensure_qt_app();
  MainWindow main;
  PolledWindow polled;
  main.show();
  int ticks = 0;
  polled.tmr_poll.on_tick = [&] {
    ++ticks;
    polled.lbl_polls.set_caption("polls " + std::to_string(ticks));
  };
  polled.tmr_poll.set_interval_ms(10);
  polled.tmr_poll.set_enabled(true);

  Dispatcher d;
  const ModelTimers timers({&main, &polled}, d);
  const LazyViews views({&main, &polled}, d, main);
  ASSERT_NE(d.view_of(main), nullptr);
  EXPECT_EQ(d.view_of(polled), nullptr) << "not shown, so not built";

  ASSERT_TRUE(test::run_events_until([&] { return ticks >= 3; }, 8000));
  EXPECT_EQ(d.view_of(polled), nullptr) << "its ticks alone build nothing";

  d.run([&] {
    polled.tmr_poll.set_enabled(false);
    polled.show();
  });
  const View* view = d.view_of(polled);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->top()->parentWidget(), d.view_of(main)->top()) << "it belongs to the main window";
  EXPECT_EQ(static_cast<QLabel*>(view->widget(polled.lbl_polls))->text().toStdString(),
            "polls " + std::to_string(ticks));
  EXPECT_FALSE(timers.timer(polled.tmr_poll)->isActive());
}

}  // namespace
}  // namespace kestrel::qt
