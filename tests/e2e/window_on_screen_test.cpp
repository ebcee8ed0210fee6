// The real window on an X display, driven as an operator drives it: the wheel
// over the receive bar, Escape on Memory Selections, F10 into the menus, and
// a doubled scale on a small screen.
#include <gtest/gtest.h>

#include <QImage>

#include "e2e/x_display.hpp"

#ifdef KESTREL_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kestrel::e2e {
namespace {

// Inside the main window: the middle of the receive tuning bar, from the
// documented layout at 12 twips a pixel (the middle of the frame across, and
// the bar's own middle down), below a menu bar about 24 pixels high.
constexpr int receive_bar_x = (2520 + 3255 / 2) / 12;
constexpr int receive_bar_y = 24 + (840 + 240 + 1275 + 255 / 2) / 12;

struct WindowOnScreen : StationOnScreen {};

TEST_F(WindowOnScreen, WheelUpOverTheReceiveBarSendsAHigherFrequency) {
  start_on_the_virtual_radio();
  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << kestrel->output();
  const std::int64_t before = radio_after(sim.frames()).frequency_hz;
  ASSERT_TRUE(xdo.wheel(main.id(), receive_bar_x, receive_bar_y, true));
  ASSERT_TRUE(test::run_events_until(
      [&] { return radio_after(sim.frames()).frequency_hz != before; }, wait_ms))
      << kestrel->output();
  EXPECT_EQ(radio_after(sim.frames()).frequency_hz, before + 5'000) << "one 5 kHz step";
}

TEST_F(WindowOnScreen, EscapeClosesMemorySelectionsAndSendsNothing) {
  start_on_the_virtual_radio();
  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << kestrel->output();
  ASSERT_TRUE(main.press("m"));
  const std::string memory = xdo.wait_for_window("^Memory Selections$");
  ASSERT_FALSE(memory.empty()) << kestrel->output();
  // Pressing Memory went to terrestrial operation; its last frame is the frequency.
  const std::size_t sent_before =
      start_up_frames + frames_after(start_up_frames, "14 42 00 00 01").size();
  ASSERT_TRUE(xdo.focus(memory));
  ASSERT_TRUE(xdo.keys({"Escape"}));
  EXPECT_TRUE(
      test::run_events_until([&] { return xdo.windows("^Memory Selections$").empty(); }, wait_ms))
      << kestrel->output();
  EXPECT_EQ(sim.frames().size(), sent_before) << testing::PrintToString(sim.frames());
}

TEST_F(WindowOnScreen, F10OpensTheFirstMenu) {
  start_on_the_virtual_radio();
  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << kestrel->output();
  const std::vector<std::string> before = xdo.windows("");
  ASSERT_TRUE(main.type({"F10"}));
  EXPECT_TRUE(main.new_window_since(before)) << "the File menu opens";
  // The menu has the keyboard: its first item is "Save Current Setup Configuration".
  ASSERT_TRUE(xdo.keys({"Down", "Return"}));
  EXPECT_TRUE(test::run_events_until(
      [&] { return dir.read("ft736.cfg") != example_config_without_polling(); }, wait_ms))
      << "saved from the keyboard alone";
}

#ifdef KESTREL_TEST_X11
// The whole screen as it is drawn, into `file` (PNG).
bool screenshot(const std::string& display, const QString& file) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes a{};
  XGetWindowAttributes(dpy, root, &a);
  XImage* img = XGetImage(dpy, root, 0, 0, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  bool saved = false;
  if (img) {
    QImage shot(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(img, x, y)) | 0xFF000000u);
    saved = shot.save(file);
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return saved;
}
#endif

// A 1600 by 1000 screen at a doubled scale is 800 by 500 to the program, less
// than the layout's own size: the layout is drawn smaller, and the window and
// the virtual radio's beside it are whole on the screen, side by side.
struct SmallScreen : Station {
  void SetUp() override {
    if (!xdo.usable()) GTEST_SKIP() << "needs Xvfb and xdotool to use KESTREL's window";
    display = x.display();
    environment = {"QT_SCALE_FACTOR=2"};
  }
  Xvfb x{"1600x1000x24"};
  XdoTool xdo{x.display()};
};

TEST_F(SmallScreen, AtADoubledScaleTheWholeMainWindowIsOnTheScreen) {
  dir.write("ft736.cfg", config);
  kestrel.emplace(dir.path(), QStringList{"--simulate"}, display, environment);
  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << kestrel->output();
  const QRect screen(0, 0, 1600, 1000);
  std::optional<QRect> at;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        at = xdo.geometry(main.id());
        return at && screen.contains(*at);
      },
      wait_ms))
      << (at ? at->width() : -1) << "x" << (at ? at->height() : -1) << " at " << (at ? at->x() : -1)
      << "," << (at ? at->y() : -1);
  const std::string radio = xdo.wait_for_window("^Virtual FT-736R$");
  ASSERT_FALSE(radio.empty()) << kestrel->output();
  std::optional<QRect> beside;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        beside = xdo.geometry(radio);
        at = xdo.geometry(main.id());
        return beside && at && !beside->intersects(*at) && screen.contains(*beside);
      },
      wait_ms))
      << "the virtual radio's window beside the main window, never over it: "
      << testing::PrintToString(
             beside ? std::vector<int>{beside->x(), beside->y(), beside->width(), beside->height()}
                    : std::vector<int>{})
      << " main " << at->x() << "," << at->y() << " " << at->width() << "x" << at->height();
  // For the README: KESTREL_SCREENSHOT names a PNG file to take the screen into.
#ifdef KESTREL_TEST_X11
  if (const QByteArray to = qgetenv("KESTREL_SCREENSHOT"); !to.isEmpty()) {
    EXPECT_TRUE(screenshot(x.display(), QString::fromLocal8Bit(to)));
  }
#endif
}

}  // namespace
}  // namespace kestrel::e2e
