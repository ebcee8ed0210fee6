// frm_Graph and frm_ctrl as the operator sees them: the wired windows drawn by
// the view, a trace fed through the serial replies, and the window's resize rule.
// With KESTREL_SCREENSHOT set to a file name, the graph window is saved there as
// a picture (the one in docs/ is made this way).
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "features/smeter_graph.hpp"
#include "qt/event_wait.hpp"
#include "qt/look.hpp"
#include "qt/view.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

// An S-meter over five minutes: the band's noise, a station fading in with deep
// QSB, a short break in its transmission, and its return weaker.
std::uint8_t sample_reading(int reply) {
  const double t = reply / 5.0;  // points
  const double noise = 32 + 3 * std::sin(reply * 1.7) + 2 * std::sin(reply * 0.61);
  double signal = 0;
  if (t > 8 && t < 30) signal = 85 + 25 * std::sin((t - 8) / 2.3) * std::sin((t - 8) / 7.0);
  if (t >= 36) signal = 55 + 15 * std::sin((t - 36) / 1.9);
  return static_cast<std::uint8_t>(std::lround(std::max(noise, noise + signal * 0.9)));
}

struct GraphScreen {
  bool app = (test::ensure_qt_app(), true);  // before the first widget
  test::Rig r;
  Dispatcher d;
  View graph{r.k.frm_Graph, d};
  View control{r.k.frm_ctrl, d};
  GraphWidget* widget() { return static_cast<GraphWidget*>(graph.widget(r.k.frm_Graph.Graph1)); }
};

TEST(GraphWindowView, ASampleTraceOverFiveMinutes) {
  GraphScreen s;
  s.d.run([&] {
    s.r.k.frm_ctrl.scr_timeframe.set_value(60);
    s.r.k.frm_main.menu_graph_enabled.click();
    for (int reply = 0; reply < 5 * 47; ++reply)
      s.r.serial.receive(platform::Bytes{sample_reading(reply), 0, 0, 0, 0xF7});
  });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s.graph.top()));
  EXPECT_FALSE(s.control.top()->isVisible()) << "the control panel waits for Show";
  const Trace& t = s.widget()->trace();
  EXPECT_EQ(t.title, "S-Meter Readings over Time ");
  EXPECT_EQ(t.value_label, "Meter Readings");
  EXPECT_EQ(t.span, 60);
  EXPECT_EQ(t.points.size(), 48u) << "the restart's 0, then one point every fifth reply";
  EXPECT_EQ(s.graph.top()->windowTitle(), "S-Meter values since 2026-12-22 10:30:00 UTC.");
  if (const char* file = std::getenv("KESTREL_SCREENSHOT")) s.graph.top()->grab().save(file);
}

TEST(GraphWindowView, ResizingKeepsTheBandBelowTheGraph) {
  GraphScreen s;
  s.d.run([&] { features::graph_start(s.r.k); });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s.graph.top()));
  s.graph.top()->resize(s.graph.top()->width() + 120, s.graph.top()->height() + 60);
  QWidget* client = s.graph.client();
  ASSERT_TRUE(test::run_events_until([&] { return s.widget()->width() == client->width(); }, 2000));
  EXPECT_EQ(s.widget()->height(), to_px(client->height() * twips_per_pixel - 675));
}

TEST(GraphWindowView, ShowFromTheMenuBarOpensTheControlPanel) {
  GraphScreen s;
  s.d.run([&] { features::graph_start(s.r.k); });
  QAction* show = s.graph.action(s.r.k.frm_Graph.menu_ctrl_panel_show);
  ASSERT_NE(show, nullptr);
  show->trigger();
  EXPECT_TRUE(s.control.top()->isVisible());
  EXPECT_TRUE(show->isChecked());
  s.control.top()->close();
  EXPECT_FALSE(s.control.top()->isVisible());
  EXPECT_FALSE(show->isChecked());
  EXPECT_TRUE(s.graph.top()->isVisible());
}

}  // namespace
}  // namespace kestrel::qt
