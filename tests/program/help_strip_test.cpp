// Every control with a help text writes it into the main window's help strip,
// as the program wires them.
#include <gtest/gtest.h>

#include <string>

#include "support/fakes.hpp"
#include "support/main_window_table.hpp"

namespace kestrel::program {
namespace {

using test::HelpRow;
using test::main_window_help;
using test::Rig;
using ui::Control;

TEST(MainWindow, MovingOverAControlPutsItsHelpTextIntoTheStrip) {
  Rig rig;
  auto& w = rig.k.frm_main;
  for (const HelpRow& row : main_window_help) {
    w.lbl_help.set_caption("something else");
    w.find(row.name)->mouse_move();
    EXPECT_EQ(w.lbl_help.caption(), row.text) << row.name;
  }
}

TEST(MainWindow, AreasWithoutAHelpTextLeaveTheStripAsItWas) {
  Rig rig;
  auto& w = rig.k.frm_main;
  w.cmd_timer.mouse_move();
  const std::string timer_help = "Click to turn ON,  Exit program to turn OFF";
  ASSERT_EQ(w.lbl_help.caption(), timer_help);
  w.mouse_move();  // the window's own background
  EXPECT_EQ(w.lbl_help.caption(), timer_help);
  for (Control* c : {&w.opt_2m, &w.scr_m_tune, &w.cmd_sav, &w.frm_mode, &w.LBL_TIMER}) {
    c->mouse_move();
    EXPECT_EQ(w.lbl_help.caption(), timer_help) << c->name();
  }
}

}  // namespace
}  // namespace kestrel::program
