// A secondary window (a selection window, a set-up dialog, a message box, an
// input box) belongs to the main window: it is parented on it and opens centred
// over it, moved back inside the screen where centring would put it outside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "qt/event_wait.hpp"
#include "qt/lazy_views.hpp"
#include "qt/platform_services.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

struct Opened {
  QWidget* parent = nullptr;
  QRect frame;
};

// The wired program's windows as the program makes them, the main window
// moved to `at` on the screen first.
struct Desktop {
  explicit Desktop(QPoint at) {
    test::ensure_qt_app();
    r.k.frm_main.show();
    views = std::make_unique<LazyViews>(r.k.windows(), d, r.k.frm_main);
    main()->move(at);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main()));
    main()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main()));
    prompts.main_window = [this] { return main(); };
  }
  QWidget* main() const { return d.view_of(r.k.frm_main)->top(); }
  QRect available() const { return main()->screen()->availableGeometry(); }

  // A window of the model shown, as the operator's action shows it.
  Opened show(ui::Window& w) {
    d.run([&w] { w.show(); });
    QWidget* top = d.view_of(w)->top();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(top));
    return {top->parentWidget(), top->frameGeometry()};
  }
  // A modal box, seen while it is up and then closed as the operator would.
  Opened box(const std::function<void()>& open) {
    Opened seen;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      look.stop();
      seen = {modal->parentWidget(), modal->frameGeometry()};
      modal->close();
    });
    look.start();
    open();
    return seen;
  }

  test::Rig r;
  Dispatcher d;
  std::unique_ptr<LazyViews> views;
  QtPrompts prompts;
};

struct Secondary {
  const char* name;
  std::function<Opened(Desktop&)> open;
};

const Secondary secondaries[] = {
    {"CtcssToneSelection", [](Desktop& s) { return s.show(s.r.k.frm_ctcss_select); }},
    {"MemorySelections", [](Desktop& s) { return s.show(s.r.k.frm_repeater); }},
    {"CommPortSetup", [](Desktop& s) { return s.show(s.r.k.frm_setup_comm); }},
    {"TimezoneSetup", [](Desktop& s) { return s.show(s.r.k.frm_timezone); }},
    {"MessageBox",
     [](Desktop& s) { return s.box([&s] { s.prompts.message_box("A message", "KESTREL"); }); }},
    {"InputBox",
     [](Desktop& s) {
       return s.box([&s] { s.prompts.input_box("Enter your Callsign", "KESTREL", ""); });
     }},
};

class SecondaryWindow : public ::testing::TestWithParam<Secondary> {};

TEST_P(SecondaryWindow, OpensCentredOverTheMainWindowAndBelongsToIt) {
  Desktop s({40, 30});
  const Opened o = GetParam().open(s);
  EXPECT_EQ(o.parent, s.main());
  ASSERT_TRUE(o.frame.isValid());
  const QPoint off = o.frame.center() - s.main()->frameGeometry().center();
  EXPECT_LE(off.manhattanLength(), 2) << "centred over the main window";
  EXPECT_TRUE(s.available().contains(o.frame));
}

// The main window mostly off the right and bottom of the screen: centred over
// it the window would stand out of the screen, so it is moved back to its edge.
TEST_P(SecondaryWindow, NearTheScreensEdgeStaysInsideTheScreen) {
  test::ensure_qt_app();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  Desktop s(screen.bottomRight() - QPoint(200, 150));
  const Opened o = GetParam().open(s);
  EXPECT_EQ(o.parent, s.main());
  ASSERT_TRUE(o.frame.isValid());
  EXPECT_TRUE(s.available().contains(o.frame))
      << o.frame.x() << "," << o.frame.y() << " " << o.frame.width() << "x" << o.frame.height();
  EXPECT_EQ(o.frame.right(), s.available().right()) << "as far over the main window as it can";
  EXPECT_EQ(o.frame.bottom(), s.available().bottom());
}

INSTANTIATE_TEST_SUITE_P(Program, SecondaryWindow, ::testing::ValuesIn(secondaries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel::qt
