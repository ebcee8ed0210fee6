#include "ui/main_window.hpp"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "support/main_window_table.hpp"

namespace kestrel::test {
namespace {

using ui::Control;
using ui::Kind;
using ui::Twips;

// A control without a parent gives an empty string, so top-level controls can be compared with the
// table's parent column without a null check at each use.
std::string parent_name(const Control& c) { return c.parent() ? c.parent()->name() : ""; }

// Kinds that the reverse check below passes over. Menus are compared with a table of their own, in
// the menu tree test.
bool is_menu_or_hidden_part(const Control& c) {
  return c.kind() == Kind::Menu || c.kind() == Kind::Timer || c.kind() == Kind::Component;
}

void expect_rows(const ui::MainWindow& w, std::span<const ControlRow> rows) {
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Control* c = w.find(row.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), row.kind);
    EXPECT_EQ(c->caption(), row.caption);
    EXPECT_EQ(parent_name(*c), row.parent);
    EXPECT_EQ(c->checked(), (row.state & on) != 0);
    EXPECT_EQ(c->visible(), (row.state & hidden) == 0);
    EXPECT_EQ(c->enabled(), (row.state & disabled) == 0);
  }
}

TEST(MainWindow, EveryControlOfTheTableWithItsKindCaptionParentAndState) {
  ui::MainWindow w;
  expect_rows(w, main_window_controls);
  expect_rows(w, main_window_status_line);
}

TEST(MainWindow, NoControlWithAPlaceBeyondTheTable) {
  ui::MainWindow w;
  std::set<std::string> listed;
  for (const ControlRow& row : main_window_controls) listed.insert(row.name);
  for (const ControlRow& row : main_window_status_line) listed.insert(row.name);
  for (const Control* c : w.controls()) {
    if (is_menu_or_hidden_part(*c)) continue;
    EXPECT_TRUE(listed.count(c->name())) << c->name() << " is not in the window's table";
  }
}

TEST(MainWindow, TopLevelPlacesInTwips) {
  ui::MainWindow w;
  struct Place {
    const char* name;
    Twips at;
  };
  // Each rectangle is left, top, width, height. Places may coincide: frm_band and frm_tx_mode have
  // the same rectangle, and frm_rpt_offset and frm_at_bird start at the same corner. For that
  // reason the overlap check further down covers children within one frame, not these top-level
  // controls.
  const Place places[] = {
      {"frm_ctcss", {120, 120, 1095, 1095}},       {"frm_rpt_offset", {1200, 120, 1215, 1095}},
      {"frm_at_bird", {1200, 120, 1200, 1095}},    {"txt_status", {2520, 120, 3255, 615}},
      {"frm_s_meter", {5880, 120, 1335, 855}},     {"frm_aqs_on_off", {7200, 120, 1245, 855}},
      {"frm_freq_disp", {2520, 840, 3255, 1935}},  {"frm_aqs", {5880, 960, 2560, 735}},
      {"frm_rx_mode", {120, 1320, 1095, 2415}},    {"frm_band", {1320, 1320, 1095, 2415}},
      {"frm_tx_mode", {1320, 1320, 1095, 2415}},   {"frm_freq_step", {5880, 1680, 1335, 2280}},
      {"frm_mode", {7200, 1680, 1245, 2295}},      {"frm_uplink", {2520, 2880, 3255, 1935}},
      {"frm_afc", {120, 3840, 1095, 1215}},        {"frm_locked_tuning", {1200, 3840, 1215, 1215}},
      {"frm_freq_save", {5880, 3960, 1335, 1455}}, {"frm_function", {7200, 3960, 1245, 1455}},
      {"panel_mox", {3240, 4920, 1815, 495}},      {"lbl_watchdog", {240, 5160, 1815, 300}},
      {"lbl_help", {120, 5520, 8330, 255}},        {"cmd_timer", {2280, 5880, 975, 250}},
      {"LBL_TIMER", {6360, 6240, 975, 255}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    const Control* c = w.find(p.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(c->place.left, p.at.left);
    EXPECT_EQ(c->place.top, p.at.top);
    EXPECT_EQ(c->place.width, p.at.width);
    EXPECT_EQ(c->place.height, p.at.height);
  }
  EXPECT_EQ(w.size().width, 8565);
  EXPECT_EQ(w.size().height, 5835);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap. With a from 0
// to 100 and b starting at 100, b.left < a.left + a.width is 100 < 100, which is false.
bool overlap(const Twips& a, const Twips& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Children sit inside their frame, below its caption, with a size, and never on
// top of one another.
TEST(MainWindow, ChildrenFitInsideTheirFrameWithoutOverlapping) {
  ui::MainWindow w;
  for (const Control* frame : w.controls()) {
    if (frame->kind() != Kind::Frame) continue;
    const auto children = w.children_of(frame);
    // A frame without children fails here; otherwise the loop below would pass over it without
    // checking anything.
    EXPECT_FALSE(children.empty()) << frame->name();
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Twips& c = children[i]->place;
      SCOPED_TRACE(children[i]->name());
      EXPECT_GT(c.width, 0);
      EXPECT_GT(c.height, 0);
      EXPECT_GE(c.left, 0);
      EXPECT_GE(c.top, 200) << "below the frame's caption";
      // A child's place is counted from its frame's corner, not the window's, so it is compared
      // with the frame's width and height alone and the frame's own left and top are not added.
      EXPECT_LE(c.left + c.width, frame->place.width);
      EXPECT_LE(c.top + c.height, frame->place.height);
      // Starting at i + 1 compares each pair once and keeps a control from being compared with
      // itself.
      for (std::size_t j = i + 1; j < children.size(); ++j)
        EXPECT_FALSE(overlap(c, children[j]->place)) << "overlaps " << children[j]->name();
    }
  }
}

TEST(MainWindow, OptionButtonsAndModeButtonsRunTopToBottomAndAqsButtonsLeftToRight) {
  ui::MainWindow w;
  // Each list is in the expected order from top to bottom. A new button has to be inserted at its
  // position on the window, since each one must lie strictly lower than the one before it.
  const std::vector<const Control*> columns[] = {
      {&w.opt_offset_minus, &w.opt_offset_simplex, &w.opt_offset_plus},
      {&w.opt_10_hz, &w.Opt_100_hz, &w.opt_200_hz, &w.opt_500_hz, &w.opt_1khz, &w.opt_5khz,
       &w.opt_10khz, &w.opt_100khz},
      {&w.cmd_normal, &w.cmd_sat_mode, &w.cmd_repeater, &w.cmd_split, &w.cmd_prio},
      {&w.OPT_RX_CW, &w.opt_rx_cw_n, &w.OPT_RX_USB, &w.OPT_RX_LSB, &w.OPT_RX_FM, &w.opt_rx_fm_n},
  };
  for (const auto& column : columns)
    for (std::size_t i = 1; i < column.size(); ++i)
      EXPECT_GT(column[i]->place.top, column[i - 1]->place.top) << column[i]->name();
  EXPECT_LT(w.cmd_aqs_dig_msg.place.left, w.cmd_send_cac.place.left);
  EXPECT_LT(w.cmd_send_cac.place.left, w.cmd_aqs_reset.place.left);
  EXPECT_EQ(w.cmd_aqs_dig_msg.place.top, w.cmd_aqs_reset.place.top);
}

TEST(MainWindow, RangesFontsTimersAndColours) {
  ui::MainWindow w;
  EXPECT_EQ(w.scr_m_tune.min(), -500);
  EXPECT_EQ(w.scr_m_tune.max(), 500);
  EXPECT_EQ(w.scr_s_tune.min(), -100);
  EXPECT_EQ(w.scr_s_tune.max(), 100);
  EXPECT_EQ(w.scr_m_tune.value(), 0);
  EXPECT_EQ(w.Guage_s_meter.min(), 25);
  EXPECT_EQ(w.Guage_s_meter.max(), 150);

  EXPECT_EQ(w.txt_recieve.font_points, 24);
  EXPECT_EQ(w.txt_Transmit.font_points, 24);
  EXPECT_EQ(w.txt_status.font_points, 18);

  // Timer1 and Timer2 must have their intervals set while still stopped, so building the window
  // does not start them.
  EXPECT_EQ(w.Timer1.interval_ms(), 1000);
  EXPECT_FALSE(w.Timer1.enabled());
  EXPECT_EQ(w.Timer2.interval_ms(), 1500);
  EXPECT_FALSE(w.Timer2.enabled());
  EXPECT_EQ(w.Watchdog_timer.interval_ms(), 60000);

  // Colours are plain numbers with one byte for each component: 65280 is 0x00FF00, 65535 is
  // 0x00FFFF, 16777215 is 0xFFFFFF and 12632256 is 0xC0C0C0.
  EXPECT_EQ(w.cmd_normal.back_colour(), 65280u);
  EXPECT_EQ(w.lbl_watchdog.back_colour(), 65535u);
  EXPECT_EQ(w.lbl_help.back_colour(), 16777215u);
  EXPECT_EQ(w.txt_downlink_at_bird.back_colour(), 65535u);
  EXPECT_EQ(w.txt_uplink_at_bird.back_colour(), 65535u);
  for (const Control* off : {&w.cmd_sat_mode, &w.cmd_winorbit, &w.cmd_wisp, &w.cmd_external})
    EXPECT_EQ(off->back_colour(), 12632256u) << off->name();

  EXPECT_EQ(w.comm1.caption(), "4800,n,8,2");
  EXPECT_EQ(w.comm1.value(), 2);
}

TEST(MainWindow, MenuTreeInOrderWithCaptionsAndStates) {
  ui::MainWindow w;
  std::vector<const Control*> menus;
  for (const Control* c : w.controls())
    if (c->kind() == Kind::Menu) menus.push_back(c);
  // Stops the test on a different count, since the loop indexes the table by the position of the
  // menu and could run past its end.
  ASSERT_EQ(menus.size(), std::size(main_window_menus));
  for (std::size_t i = 0; i < menus.size(); ++i) {
    // Rows are matched by position, not by name, so a menu added to the window needs its row at
    // the same place in the table.
    const MenuRow& row = main_window_menus[i];
    const Control& m = *menus[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(m.name(), row.name) << "menu order";
    EXPECT_EQ(m.caption(), row.caption);
    EXPECT_EQ(parent_name(m), row.parent);
    EXPECT_EQ(m.checked(), (row.state & on) != 0);
    EXPECT_EQ(m.visible(), (row.state & hidden) == 0);
    EXPECT_EQ(m.enabled(), (row.state & disabled) == 0);
  }
  std::vector<std::string> bar;
  for (const Control* m : w.menus()) bar.push_back(m->caption());
  EXPECT_EQ(bar, (std::vector<std::string>{"File", "Setup", "WATCHDOG", "AQS", "CAT", "S-Meter",
                                           "Device Control", "Maint", "HELP"}));
}

TEST(MainWindow, EveryHelpTextIsSetExactlyAndNoOtherControlHasOne) {
  ui::MainWindow w;
  // Remembers which controls may have a help text, so the second loop can require an empty one
  // from the rest.
  std::set<std::string> with_help;
  for (const HelpRow& row : main_window_help) {
    const Control* c = w.find(row.name);
    ASSERT_NE(c, nullptr) << row.name;
    EXPECT_EQ(c->help, row.text) << row.name;
    with_help.insert(row.name);
  }
  for (const Control* c : w.controls()) {
    if (!with_help.count(c->name())) {
      EXPECT_EQ(c->help, "") << c->name();
    }
  }
}

}  // namespace
}  // namespace kestrel::test
