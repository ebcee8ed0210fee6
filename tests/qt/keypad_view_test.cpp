// The keypad on screen: keys typed on the keyboard reach it even while one of its
// buttons holds the focus, a double click on its background toggles the target,
// and leaving the window empties the main window's status.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

class KeypadView : public ::testing::Test {
 protected:
  KeypadView() {
    test::ensure_qt_app();
    pad.show();
    view = std::make_unique<View>(pad, d);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view->top()));
  }
  QWidget* widget(const ui::Control& c) { return view->widget(c); }

  test::Rig r;
  ui::KeypadWindow& pad = r.k.frm_keypad;
  Dispatcher d;
  std::unique_ptr<View> view;
};

TEST_F(KeypadView, TypedKeysReachTheKeypadWhileAKeyHasTheFocus) {
  r.k.st.rx_freq_mhz = r.k.st.downlink_at_sat = 144.2;
  r.k.frm_main.opt_2m.select();
  r.take_frames();
  QTest::mouseClick(widget(pad.txt_num1), Qt::LeftButton);
  widget(pad.txt_num1)->setFocus();
  QTest::keyClicks(widget(pad.txt_num1), "45x.52");
  EXPECT_EQ(widget(pad.lbl_freq)->property("text").toString().toStdString(), "145.52");
  QTest::keyClick(widget(pad.txt_num1), Qt::Key_Return);
  EXPECT_EQ(r.frames(), (std::vector<std::string>{"14 55 20 00 01"}));
  EXPECT_EQ(r.k.st.keypad_entry, "");
}

TEST_F(KeypadView, DoubleClickOnTheBackgroundTogglesTheTargetInFullDuplex) {
  r.k.st.full_duplex = "ON";
  QTest::mouseDClick(view->client(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(r.k.st.keypad_target, "TX");
  EXPECT_EQ(view->top()->windowTitle().toStdString(), "FT736 Transmit Freq");
}

TEST_F(KeypadView, LeavingTheWindowEmptiesTheStatus) {
  r.k.frm_main.txt_status.set_caption("Keypad");
  QEvent leave(QEvent::WindowDeactivate);
  QApplication::sendEvent(view->top(), &leave);
  EXPECT_EQ(r.k.frm_main.txt_status.caption(), "");
}

}  // namespace
}  // namespace kestrel::qt
