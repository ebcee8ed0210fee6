// The Radio configuration dialog as drawn: every caption fits its box, and the
// boxes carry the colours the window declares (green for the bands every radio
// has, white for the converter, yellow for the optional modules). With
// KESTREL_SCREENSHOT set to a file name, the dialog is saved there as a picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "qt/event_wait.hpp"
#include "qt/view.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

struct RigSetupScreen {
  bool app = (test::ensure_qt_app(), true);  // before the first widget
  test::Rig r;
  Dispatcher d;
  View view{r.k.frm_rig_setup, d};
  QAbstractButton* box(const ui::Control& c) {
    return static_cast<QAbstractButton*>(view.widget(c));
  }
};

TEST(RigSetupView, EveryCaptionFitsAndEveryBoxShowsItsColour) {
  RigSetupScreen s;
  s.d.run([&] { s.r.k.frm_rig_setup.show(); });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s.view.top()));
  ui::RigSetupWindow& w = s.r.k.frm_rig_setup;
  for (ui::Control* c : {&w.chk_2m, &w.chk_70cm, &w.chk_rx_conv, &w.chk_6m, &w.chk_220,
                         &w.chk_23cm}) {
    SCOPED_TRACE(c->caption());
    QAbstractButton* b = s.box(*c);
    ASSERT_NE(b, nullptr);
    EXPECT_LE(b->sizeHint().width(), b->width()) << "the caption is cut off";
    // The far right of the box is background, never text or the check mark.
    const QImage picture = b->grab().toImage();
    const QColor seen = picture.pixelColor(picture.width() - 2, picture.height() / 2);
    const ui::Rgb declared = c->back_colour();
    EXPECT_EQ(seen, QColor(declared & 0xFF, (declared >> 8) & 0xFF, (declared >> 16) & 0xFF));
  }
  if (const char* file = std::getenv("KESTREL_SCREENSHOT")) s.view.top()->grab().save(file);
}

}  // namespace
}  // namespace kestrel::qt
