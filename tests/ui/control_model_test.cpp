/*
 * Drives single controls through a window built for the purpose and counts which calls run their
 * handlers. It also covers option groups, menus, lookup by name, revisions, timers and help text.
 * Each test builds its own TestWindow, so nothing carries over from one to the next. Handlers
 * capture locals of the test by reference, and the expectations read those locals after the calls.
 */
#include <gtest/gtest.h>

#include "ui/window.hpp"

namespace kestrel::ui {
namespace {

// Members are built in declaration order, so each frame and menu_top stands before the controls
// that take its address as parent. frm_a with three options and frm_b with one give two separate
// groups.
struct TestWindow : Window {
  TestWindow() : Window("frm_test", "Test", Twips{}) {}
  Control frm_a{*this, "frm_a", Kind::Frame};
  Control opt_1{*this, "opt_1", Kind::OptionButton, &frm_a};
  Control opt_2{*this, "opt_2", Kind::OptionButton, &frm_a};
  Control opt_3{*this, "opt_3", Kind::OptionButton, &frm_a};
  Control frm_b{*this, "frm_b", Kind::Frame};
  Control opt_b{*this, "opt_b", Kind::OptionButton, &frm_b};
  Control scr{*this, "scr", Kind::ScrollBar};
  Control txt{*this, "txt", Kind::TextBox};
  Control chk{*this, "chk", Kind::CheckBox};
  Control menu_top{*this, "menu_top", Kind::Menu};
  Control menu_item{*this, "menu_item", Kind::Menu, &menu_top};
  ControlArray<3> txt_data{*this, "txt_data", Kind::TextBox};
  Control tmr{*this, "tmr", Kind::Timer};
};

struct Counts {
  int clicks = 0, changes = 0;
};

TEST(ControlModel, SelectFromCodeRunsTheClickOnlyOnARealChange) {
  TestWindow w;
  int clicks = 0;
  w.opt_2.on_click = [&] { ++clicks; };
  w.opt_2.select();
  EXPECT_EQ(clicks, 1);
  w.opt_2.select();
  EXPECT_EQ(clicks, 1) << "already selected: no action";
}

TEST(ControlModel, SelectingClearsTheRestOfItsGroupOnly) {
  TestWindow w;
  w.opt_1.select();
  w.opt_b.select();
  w.opt_3.select();
  EXPECT_FALSE(w.opt_1.checked());
  EXPECT_FALSE(w.opt_2.checked());
  EXPECT_TRUE(w.opt_3.checked());
  EXPECT_TRUE(w.opt_b.checked()) << "another frame is another group";
}

TEST(ControlModel, OperatorClickOnASelectedOptionStillRunsItsAction) {
  TestWindow w;
  int clicks = 0;
  w.opt_1.on_click = [&] { ++clicks; };
  w.opt_1.click();
  w.opt_1.click();
  // Unlike select(), click() runs the handler even when the button is already checked, so two
  // clicks count two.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(w.opt_1.checked());
}

TEST(ControlModel, ScrollBarSetToItsValueRunsNothingAndClampsToItsRange) {
  TestWindow w;
  w.scr.set_range(-500, 500);
  std::vector<int> seen;
  // The handler reads value() back, so it proves that the clamped value is stored before on_change
  // runs. Setting 0 changes nothing, 37 is recorded once, and 900 arrives as 500.
  w.scr.on_change = [&] { seen.push_back(w.scr.value()); };
  w.scr.set_value(0);
  EXPECT_TRUE(seen.empty());
  w.scr.set_value(37);
  w.scr.set_value(37);
  w.scr.set_value(900);
  EXPECT_EQ(seen, (std::vector<int>{37, 500}));
}

TEST(ControlModel, TextChangeRunsOnlyWhenTheTextDiffers) {
  TestWindow w;
  int changes = 0;
  w.txt.on_change = [&] { ++changes; };
  w.txt.set_text("a");
  w.txt.set_text("a");
  w.txt.set_caption("b");
  EXPECT_EQ(changes, 1) << "a caption set from code is not an edit";
}

TEST(ControlModel, CheckBoxAndMenuCheckMarks) {
  TestWindow w;
  int box = 0, menu = 0;
  w.chk.on_click = [&] { ++box; };
  w.menu_item.on_click = [&] { ++menu; };
  w.chk.set_checked(true);
  w.chk.set_checked(true);
  w.menu_item.set_checked(true);
  // A check box runs on_click when code changes its mark, but the second set_checked(true) changes
  // nothing, so the count stays at 1.
  EXPECT_EQ(box, 1);
  EXPECT_EQ(menu, 0) << "a check mark set from code runs no action";
  EXPECT_TRUE(w.menu_item.checked());
  w.menu_item.click();
  EXPECT_EQ(menu, 1);
}

TEST(ControlModel, MenusHiddenItemsAndTree) {
  TestWindow w;
  w.menu_item.set_visible(false);
  EXPECT_FALSE(w.menu_item.visible());
  // menus() holds only menu_top, because menu_item has a parent. Hiding the item does not take it
  // out of children_of().
  ASSERT_EQ(w.menus().size(), 1u);
  EXPECT_EQ(w.children_of(&w.menu_top), std::vector<Control*>{&w.menu_item});
}

TEST(ControlModel, RegistryByNameAndControlArrays) {
  TestWindow w;
  EXPECT_EQ(w.find("opt_2"), &w.opt_2);
  // Array elements are found by name and index together, while name() returns the bare array name.
  EXPECT_EQ(w.find("txt_data(2)"), &w.txt_data[2]);
  EXPECT_EQ(w.txt_data[1].name(), "txt_data");
  EXPECT_EQ(w.find("missing"), nullptr);
}

TEST(ControlModel, RevisionsMoveOnlyOnChange) {
  TestWindow w;
  auto r = w.txt.revision();
  w.txt.set_text("");
  EXPECT_EQ(w.txt.revision(), r);
  w.txt.set_visible(false);
  EXPECT_GT(w.txt.revision(), r);
}

TEST(ControlModel, TimerRestartsAreCounted) {
  TestWindow w;
  EXPECT_FALSE(w.tmr.enabled()) << "timers start stopped";
  w.tmr.set_enabled(true);
  w.tmr.set_enabled(false);
  w.tmr.set_enabled(true);
  // Only the step from stopped to running counts: on, off, on gives 2.
  EXPECT_EQ(w.tmr.starts(), 2u);
}

TEST(ControlModel, HelpTextGoesToTheWindowsHelpSink) {
  TestWindow w;
  std::string strip = "Help window";
  w.help_sink = [&](const std::string& t) { strip = t; };
  w.opt_1.help = "Band Switch";
  w.opt_1.mouse_move();
  EXPECT_EQ(strip, "Band Switch");
  w.opt_2.mouse_move();
  EXPECT_EQ(strip, "Band Switch") << "no help text leaves the strip as it was";
}

}  // namespace
}  // namespace kestrel::ui
