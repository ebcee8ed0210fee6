/*
 * Feeds fake meter replies and user actions into the program and checks the S-meter graph that
 * results. Five replies make one point and twelve points span a minute, so the tests pick their
 * reply counts from those two ratios. Replies enter at the serial port and points are read back
 * from the graph control, but only once plotting has been started, by graph_start or the main
 * menu. A start itself stores a 0, so the first reading plotted lands at index 1.
 */
#include "features/smeter_graph.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kestrel::features {
namespace {

using Points = std::vector<double>;

struct GraphRig : test::Rig {
  ui::Control& graph() { return k.frm_Graph.Graph1; }
  // The reading is the first of five bytes and F7 the last; the squelch replies in the log tests
  // have the same shape but end in E7.
  void smeter(std::uint8_t v) { serial.receive(platform::Bytes{v, 0, 0, 0, 0xF7}); }
  void smeter_times(int n, std::uint8_t v) {
    for (int i = 0; i < n; ++i) smeter(v);
  }
};

// The scale is (reading - 25) / 12.5, so 100 gives 75 / 12.5 = 6. Readings outside 25 to 150 are
// not clamped: 0 gives -2 and 255 gives 18.4.
TEST(SmeterGraph, ReadingsPlotOnTheZeroToTenScale) {
  const std::pair<int, double> cases[] = {{25, 0}, {150, 10}, {100, 6}, {0, -2}, {255, 18.4}};
  for (auto [reading, value] : cases)
    EXPECT_DOUBLE_EQ(graph_value(static_cast<std::uint8_t>(reading)), value) << reading;
}

TEST(SmeterGraph, EveryFifthReplyIsAPointWhileTheGraphIsOn) {
  GraphRig r;
  r.smeter_times(10, 150);
  EXPECT_TRUE(r.graph().points().empty()) << "nothing plotted while the graph is off";
  r.k.frm_main.menu_graph_enabled.click();
  EXPECT_EQ(r.graph().points(), Points{0}) << "a restart stores 0 first";
  // Four replies are one short of a point, so the trace must still hold just the starting 0; the
  // single reply after them completes the five.
  r.smeter_times(4, 150);
  EXPECT_EQ(r.graph().points(), Points{0});
  r.smeter(150);
  EXPECT_EQ(r.graph().points(), (Points{0, 10}));
  r.smeter_times(4, 25);
  r.smeter(25);
  EXPECT_EQ(r.graph().points(), (Points{0, 10, 0}));
}

TEST(SmeterGraph, PointsStartAgainAtTheBeginningOnceTheSpanIsFull) {
  GraphRig r;
  graph_start(r.k);
  ASSERT_EQ(r.graph().point_count(), 12) << "one minute at start";
  // Gives the points distinct readings, 25 + 6.25 * i cut to a whole number: 31 for i = 1, 100 for
  // i = 12. The starting 0 holds index 0, so points 1 to 11 fill indexes 1 to 11 and the twelfth
  // wraps to index 0, leaving 1 as the next position.
  for (int i = 1; i <= 12; ++i) r.smeter_times(5, static_cast<std::uint8_t>(25 + 12.5 * i / 2));
  const Points& p = r.graph().points();
  ASSERT_EQ(p.size(), 12u);
  EXPECT_DOUBLE_EQ(p[0], graph_value(100)) << "the 12th point wrote over the first";
  EXPECT_DOUBLE_EQ(p[1], graph_value(31));
  EXPECT_EQ(r.graph().next_point(), 1u);
}

TEST(SmeterGraph, StartShowsTheWindowWithTheUtcCaption) {
  GraphRig r;
  r.clock.time = {2026, 12, 22, 10, 30, 0};
  r.k.st.utc_offset_hours = 5;
  r.k.frm_main.menu_graph_enabled.click();
  EXPECT_TRUE(r.k.frm_Graph.visible());
  EXPECT_FALSE(r.k.frm_ctrl.visible());
  EXPECT_EQ(r.k.frm_Graph.caption(), "S-Meter values since 2026-12-22 15:30:00 UTC.");
  EXPECT_TRUE(r.k.frm_main.menu_graph_enabled.checked());
  EXPECT_FALSE(r.k.frm_main.menu_graph_disabled.checked());
  EXPECT_TRUE(r.transcript.entries.empty());
}

TEST(SmeterGraph, RestartClearsTheTraceAndTakesANewCaption) {
  GraphRig r;
  graph_start(r.k);
  r.smeter_times(15, 150);
  // Changes the minute alone, so the new caption shows that the clock is read again at the
  // restart.
  r.clock.time.minute = 45;
  r.k.frm_Graph.menu_restart_graph.click();
  EXPECT_EQ(r.graph().points(), Points{0});
  EXPECT_EQ(r.graph().next_point(), 1u);
  EXPECT_EQ(r.k.frm_Graph.caption(), "S-Meter values since 2026-12-22 10:45:00 UTC.");
}

// The graph goes away by the main menu or by its own close button, and takes
// the control panel with it.
TEST(SmeterGraph, StopAndCloseEndThePlottingAndHideBothWindows) {
  // Both routes run in a fresh rig and must end in the same state; by_menu is printed on failure
  // to tell them apart.
  for (bool by_menu : {true, false}) {
    GraphRig r;
    graph_start(r.k);
    r.k.frm_Graph.menu_ctrl_panel_show.click();
    ASSERT_TRUE(r.k.frm_ctrl.visible());
    if (by_menu)
      r.k.frm_main.menu_graph_disabled.click();
    else
      r.k.frm_Graph.close();
    EXPECT_FALSE(r.k.frm_Graph.visible()) << by_menu;
    EXPECT_FALSE(r.k.frm_ctrl.visible()) << by_menu;
    EXPECT_FALSE(r.k.frm_Graph.menu_ctrl_panel_show.checked()) << by_menu;
    EXPECT_TRUE(r.k.frm_Graph.menu_ctrl_panel_hide.checked()) << by_menu;
    EXPECT_FALSE(r.k.frm_main.menu_graph_enabled.checked()) << by_menu;
    EXPECT_TRUE(r.k.frm_main.menu_graph_disabled.checked()) << by_menu;
    // Ten replies would add two points if plotting still ran.
    r.smeter_times(10, 150);
    EXPECT_EQ(r.graph().points(), Points{0}) << by_menu;
  }
}

TEST(SmeterGraph, ControlPanelMenusShowAndHideItAndClosingItUnmarksShow) {
  GraphRig r;
  graph_start(r.k);
  ui::GraphWindow& g = r.k.frm_Graph;
  g.menu_ctrl_panel_show.click();
  EXPECT_TRUE(r.k.frm_ctrl.visible());
  EXPECT_TRUE(g.menu_ctrl_panel_show.checked());
  EXPECT_FALSE(g.menu_ctrl_panel_hide.checked());
  g.menu_ctrl_panel_hide.click();
  EXPECT_FALSE(r.k.frm_ctrl.visible());
  EXPECT_FALSE(g.menu_ctrl_panel_show.checked());
  EXPECT_TRUE(g.menu_ctrl_panel_hide.checked());
  g.menu_ctrl_panel_show.click();
  r.k.frm_ctrl.close();
  EXPECT_FALSE(r.k.frm_ctrl.visible());
  EXPECT_FALSE(g.menu_ctrl_panel_show.checked());
  EXPECT_TRUE(g.menu_ctrl_panel_hide.checked());
  EXPECT_TRUE(g.visible()) << "the graph stays";
}

struct SpanCase {
  int value;
  const char* minutes;
  int points;
};

// Twelve scroll bar units make a minute and the remainder is dropped: 23 / 12 gives 1 minute and
// 12 points, 3800 / 12 gives 316 minutes and 316 * 12 = 3792 points.
TEST(SmeterGraph, TheScrollBarSetsTheSpanInWholeMinutes) {
  const SpanCase cases[] = {{60, "5", 60}, {23, "1", 12}, {24, "2", 24}, {3800, "316", 3792}};
  for (const auto& c : cases) {
    GraphRig r;
    r.k.frm_ctrl.scr_timeframe.set_value(c.value);
    EXPECT_EQ(r.k.frm_ctrl.txt_timeframe.caption(), c.minutes) << c.value;
    EXPECT_EQ(r.graph().point_count(), c.points) << c.value;
  }
}

TEST(SmeterGraph, TheControlWindowStartsAtOneMinute) {
  GraphRig r;
  const ui::GraphControlWindow& c = r.k.frm_ctrl;
  EXPECT_EQ(c.caption(), "Graph Control");
  EXPECT_EQ(c.frm_timespan.caption(), "Graph Timespan (Minutes)");
  EXPECT_EQ(c.scr_timeframe.min(), 12);
  EXPECT_EQ(c.scr_timeframe.max(), 3800);
  EXPECT_EQ(c.scr_timeframe.value(), 12);
  EXPECT_EQ(c.txt_timeframe.caption(), "1");
  r.k.frm_ctrl.scr_timeframe.set_value(5);
  EXPECT_EQ(c.scr_timeframe.value(), 12) << "the span is never under a minute";
  EXPECT_EQ(r.graph().point_count(), 12);
}

TEST(SmeterGraph, AShorterSpanDropsThePointsBeyondIt) {
  GraphRig r;
  r.k.frm_ctrl.scr_timeframe.set_value(24);
  graph_start(r.k);
  // 100 replies make 20 points, 21 with the starting 0, which fit in the 24 of a two-minute span.
  // After the cut to 12 the old next position lies past the end, so writing goes on from 0.
  r.smeter_times(5 * 20, 150);
  ASSERT_EQ(r.graph().points().size(), 21u);
  r.k.frm_ctrl.scr_timeframe.set_value(12);
  EXPECT_EQ(r.graph().points().size(), 12u);
  EXPECT_EQ(r.graph().next_point(), 0u);
}

// The band takes 675 of the height, so 4000 leaves 3325. Neither side may go under 1: heights of
// 675 and 100 would leave nothing or less and become 1, as does a width of 0.
TEST(SmeterGraph, GraphFillsTheWidthAndLeavesTheBottomBand) {
  const std::pair<std::pair<int, int>, ui::Twips> cases[] = {
      {{6000, 4000}, {0, 0, 6000, 3325}},
      {{300, 675}, {0, 0, 300, 1}},
      {{0, 100}, {0, 0, 1, 1}},
  };
  for (const auto& [size, place] : cases) {
    GraphRig r;
    const auto before = r.graph().revision();
    r.k.frm_Graph.resize(size.first, size.second);
    EXPECT_EQ(r.graph().place, place) << size.first << "x" << size.second;
    EXPECT_NE(r.graph().revision(), before) << "drawn again";
  }
}

TEST(SmeterGraph, CopyToClipboardAsksTheViewForThePicture) {
  GraphRig r;
  graph_start(r.k);
  r.k.frm_Graph.menu_copy_to_clip.click();
  r.k.frm_Graph.menu_copy_to_clip.click();
  EXPECT_EQ(r.graph().copy_requests(), 2u);
}

TEST(SmeterGraph, TheWindowIsDeclaredWithTitleScaleAndMenus) {
  GraphRig r;
  const ui::GraphWindow& g = r.k.frm_Graph;
  EXPECT_EQ(g.caption(), "S-Meter");
  EXPECT_EQ(g.Graph1.caption(), "S-Meter Readings over Time ");
  EXPECT_EQ(g.Graph1.axis_label, "Meter Readings");
  EXPECT_EQ(g.Graph1.min(), 0);
  EXPECT_EQ(g.Graph1.max(), 10);
  // Lists each top menu followed by its items, indented by two spaces, so one comparison covers
  // order, nesting and exact captions, trailing spaces included.
  std::vector<std::string> menus;
  for (const ui::Control* m : g.menus()) {
    menus.push_back(m->caption());
    for (const ui::Control* item : g.children_of(m)) menus.push_back("  " + item->caption());
  }
  EXPECT_EQ(menus, (std::vector<std::string>{"Control Panel ", "  Show", "  Hide", "Graph",
                                             "  Restart", "  Copy to Clipboard"}));
}

}  // namespace
}  // namespace kestrel::features
