// Without windows the model's timers still run: polling goes on with --headless.
#include <gtest/gtest.h>

#include "qt/control_timer.hpp"
#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "ui/window.hpp"

namespace kestrel::qt {
namespace {

// A window with one timer control and no View made for it, so ticks can come only from
// ModelTimers.
struct Polled : ui::Window {
  Polled() : ui::Window("frm_polled", "Polled", ui::Twips{0, 0, 1000, 1000}) {}
  ui::Control tmr{*this, "tmr", ui::Kind::Timer};
};

TEST(ModelTimers, ATimerTicksWithNoViewAndStopsWhenDisabled) {
  test::ensure_qt_app();
  Polled w;
  int ticks = 0;
  w.tmr.on_tick = [&] { ++ticks; };
  w.tmr.set_interval_ms(10);
  w.tmr.set_enabled(true);
  Dispatcher dispatcher;
  ModelTimers timers({&w}, dispatcher);
  // Three ticks show that the timer repeats; 8000 ms is only the limit for a slow machine.
  EXPECT_TRUE(test::run_events_until([&] { return ticks >= 3; }, 8000));

  dispatcher.run([&] { w.tmr.set_enabled(false); });
  const int stopped_at = ticks;
  // 100 ms is ten intervals of 10 ms, enough for a timer still running to raise the count.
  test::run_events_for(100);
  EXPECT_EQ(ticks, stopped_at);

  // The interval is not set again: enabling alone must resume the ticks.
  dispatcher.run([&] { w.tmr.set_enabled(true); });
  EXPECT_TRUE(test::run_events_until([&] { return ticks > stopped_at; }, 8000));
}

}  // namespace
}  // namespace kestrel::qt
