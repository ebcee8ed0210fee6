// The wired program from the keyboard alone: Escape on a selection window does
// what its Cancel or its close does and sends nothing, the space bar on a panel
// used as a button is the click the mouse gives (the same frames on the wire),
// and the scratchpad's spin arrows step by arrow key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using ui::Control;

// The wired program's main window on screen, with the keyboard's focus in it.
struct Station {
  Station() {
    test::ensure_qt_app();
    r.k.frm_main.show();
    main = std::make_unique<View>(r.k.frm_main, d);
  }
  // The view of `w` on screen and active, made as the program makes it: over the main window.
  View& active(ui::Window& w) {
    View* v = &w == &r.k.frm_main ? main.get() : nullptr;
    if (!v) {
      w.show();
      owned = std::make_unique<View>(w, d, main->top());
      v = owned.get();
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(v->top()));
    v->top()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(v->top()));
    return *v;
  }
  void focus(View& v, const Control& c) {
    QWidget* w = v.widget(c);
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::run_events_until([&] { return w->hasFocus(); }, 4000)) << c.name();
  }

  test::Rig r;
  Dispatcher d;
  std::unique_ptr<View> main;
  std::unique_ptr<View> owned;
};

struct SelectionWindow {
  const char* name;
  ui::Window& (*window)(app::Kestrel&);
};

class EscapeOnASelectionWindow : public ::testing::TestWithParam<SelectionWindow> {};

TEST_P(EscapeOnASelectionWindow, ClosesItAndSendsNothing) {
  Station s;
  ui::Window& w = GetParam().window(s.r.k);
  View& v = s.active(w);
  s.r.take_frames();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : v.top(),
                  Qt::Key_Escape);
  EXPECT_FALSE(w.visible());
  EXPECT_TRUE(test::run_events_until([&] { return !v.top()->isVisible(); }, 4000));
  EXPECT_EQ(s.r.take_frames(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Program, EscapeOnASelectionWindow,
    ::testing::Values(
        SelectionWindow{"MemorySelections",
                        [](app::Kestrel& k) -> ui::Window& { return k.frm_repeater; }},
        SelectionWindow{"SatelliteSelection",
                        [](app::Kestrel& k) -> ui::Window& { return k.Frm_sat_setup; }},
        SelectionWindow{"CtcssToneSelection",
                        [](app::Kestrel& k) -> ui::Window& { return k.frm_ctcss_select; }}),
    [](const auto& info) { return std::string(info.param.name); });

// As Cancel: the tone clicked stays the tone in force, unsent, and the main
// window is brought forward.
TEST(EscapeOnCtcssToneSelection, IsItsCancel) {
  Station s;
  auto& tones = s.r.k.frm_ctcss_select;
  View& v = s.active(tones);
  QTest::mouseClick(v.widget(tones.Option[5]), Qt::LeftButton);
  const double clicked = s.r.k.st.ctcss_tone_hz;
  ASSERT_NE(clicked, 0.0);
  const std::uint64_t forward = s.r.k.frm_main.forward_requests();
  s.r.take_frames();
  QTest::keyClick(v.widget(tones.Option[5]), Qt::Key_Escape);
  EXPECT_FALSE(tones.visible());
  EXPECT_EQ(s.r.k.st.ctcss_tone_hz, clicked);
  EXPECT_EQ(s.r.take_frames(), std::vector<std::string>{});
  EXPECT_GT(s.r.k.frm_main.forward_requests(), forward) << "the main window brought forward";

  // A Cancel out of use is not pressed by the key either.
  tones.show();
  tones.cmd_ctcss_cancel.set_enabled(false);
  s.d.sync_all();
  QTest::keyClick(v.top(), Qt::Key_Escape);
  EXPECT_TRUE(tones.visible());
}

struct PanelCase {
  const char* name;
  Control ui::MainWindow::*panel;
};

class SpaceOnAPanel : public ::testing::TestWithParam<PanelCase> {
 protected:
  static void set_up(test::Rig& r) { r.k.st.prio1_freq_mhz = 145.5; }
};

TEST_P(SpaceOnAPanel, SendsWhatAClickSends) {
  Station by_mouse;
  set_up(by_mouse.r);
  View& mv = by_mouse.active(by_mouse.r.k.frm_main);
  const Control& m_panel = by_mouse.r.k.frm_main.*GetParam().panel;
  by_mouse.r.take_frames();
  QTest::mouseClick(mv.widget(m_panel), Qt::LeftButton);
  const std::vector<std::string> clicked = by_mouse.r.take_frames();
  ASSERT_FALSE(clicked.empty()) << "the click sends";

  Station by_key;
  set_up(by_key.r);
  View& kv = by_key.active(by_key.r.k.frm_main);
  Control& k_panel = by_key.r.k.frm_main.*GetParam().panel;
  int clicks = 0;
  auto own = k_panel.on_click;
  k_panel.on_click = [&clicks, own] {
    ++clicks;
    own();
  };
  by_key.focus(kv, k_panel);
  by_key.r.take_frames();
  QTest::keyClick(kv.widget(k_panel), Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(by_key.r.take_frames(), clicked);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, SpaceOnAPanel,
                         ::testing::Values(PanelCase{"Terrestrial", &ui::MainWindow::cmd_normal},
                                           PanelCase{"Priority", &ui::MainWindow::cmd_prio},
                                           PanelCase{"Satellite", &ui::MainWindow::cmd_sat_mode}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PriorityBySpace, SendsTheFirstChannel) {
  Station s;
  s.r.k.st.prio1_freq_mhz = 145.5;
  View& v = s.active(s.r.k.frm_main);
  s.focus(v, s.r.k.frm_main.cmd_prio);
  s.r.take_frames();
  QTest::keyClick(v.widget(s.r.k.frm_main.cmd_prio), Qt::Key_Space);
  const std::vector<std::string> f = s.r.take_frames();
  EXPECT_NE(std::find(f.begin(), f.end(), "14 55 00 00 01"), f.end()) << testing::PrintToString(f);
}

TEST(ScratchpadSpin, IsATabStopAndTheArrowKeysStepIt) {
  Station s;
  auto& m = s.r.k.frm_main;
  View& v = s.active(m);
  QWidget* spin = v.widget(m.spin_scratchpad_index);
  EXPECT_TRUE(spin->focusPolicy() & Qt::TabFocus);
  s.focus(v, m.spin_scratchpad_index);
  const int at = s.r.k.st.scratch_index;
  ASSERT_EQ(at, 1);
  struct Step {
    Qt::Key key;
    const char* shown;
  } steps[] = {{Qt::Key_Up, "2"},    {Qt::Key_Right, "3"}, {Qt::Key_Down, "2"}, {Qt::Key_Left, "1"},
               {Qt::Key_Down, "10"}, {Qt::Key_Up, "1"},    {Qt::Key_Home, "1"}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.shown);
    QTest::keyClick(spin, st.key);
    EXPECT_EQ(m.lbl_scratchpad_index.caption(), st.shown);
    EXPECT_EQ(std::to_string(s.r.k.st.scratch_index), st.shown);
  }
  EXPECT_TRUE(spin->hasFocus()) << "the keys keep the focus on the arrows";
  EXPECT_EQ(s.r.take_frames(), std::vector<std::string>{}) << "choosing a position sends nothing";
}

}  // namespace
}  // namespace kestrel::qt
