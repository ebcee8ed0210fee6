// A user who starts kestrel in an empty directory: KESTREL says in a message box
// that ft736.cfg is missing and what it does instead, and once the user has
// closed the box it starts on its defaults and puts the radio into its known
// state. The box is modal, and under the offscreen platform nothing can close it,
// so this test gives KESTREL an X display of its own (Xvfb) and closes the box
// as a user's window manager does, with WM_DELETE_WINDOW.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"
#include "e2e/x_display.hpp"

#ifdef KESTREL_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kestrel::e2e {
namespace {

#ifdef KESTREL_TEST_X11

// The test's own Xlib connection to its display, to find KESTREL's windows and act
// on them as a user would.
class Desktop {
 public:
  explicit Desktop(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    // A window that goes away while it is looked at is no reason to end the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Desktop() {
    if (d_) XCloseDisplay(d_);
  }
  bool open() const { return d_ != nullptr; }

  // The top-level windows on screen with this title; dialogs only when asked.
  std::vector<Window> windows(const std::string& title, bool dialogs_only) {
    std::vector<Window> found;
    Window root = DefaultRootWindow(d_), parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d_, root, &root, &parent, &kids, &n)) return found;
    for (unsigned i = 0; i < n; ++i)
      if (viewable(kids[i]) && name_of(kids[i]) == title && (!dialogs_only || is_dialog(kids[i])))
        found.push_back(kids[i]);
    if (kids) XFree(kids);
    return found;
  }
  // What a window manager sends when the user closes a window.
  void close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d_, w, False, NoEventMask, &e);
    XFlush(d_);
  }

 private:
  Atom atom(const char* name) { return XInternAtom(d_, name, False); }
  bool viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
  }
  // The title as the window's own UTF-8 name, else its plain name.
  std::string name_of(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string s;
    if (XGetWindowProperty(d_, w, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"),
                           &type, &format, &count, &left, &data) == Success &&
        data && format == 8)
      s.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (!s.empty()) return s;
    char* name = nullptr;
    if (XFetchName(d_, w, &name) && name) s = name;
    if (name) XFree(name);
    return s;
  }
  bool is_dialog(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool dialog = false;
    if (XGetWindowProperty(d_, w, atom("_NET_WM_WINDOW_TYPE"), 0, 16, False, XA_ATOM, &type,
                           &format, &count, &left, &data) == Success &&
        data && format == 32) {
      const Atom* types = reinterpret_cast<const Atom*>(data);
      dialog = std::find(types, types + count, atom("_NET_WM_WINDOW_TYPE_DIALOG")) != types + count;
    }
    if (data) XFree(data);
    return dialog;
  }

  Display* d_;
};

TEST(FirstRun, AnEmptyDirectorySaysWhatIsMissingThenRunsOnDefaults) {
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to show KESTREL's message box on";
  Desktop desktop(x.display());
  ASSERT_TRUE(desktop.open()) << x.display();

  test::TempDir dir;  // no ft736.cfg, no data file at all
  SimOnPty sim(dir.path() / "wire.hex");
  ASSERT_FALSE(sim.path().empty());
  Kestrel kestrel(dir.path(), {"--device", QString::fromStdString(sim.path())}, x.display());

  // The message box, titled with the program's name, comes up while the
  // configuration is read: before the serial port is opened.
  std::vector<Window> box;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        box = desktop.windows("KESTREL", true);
        return !box.empty() || !kestrel.running();
      },
      wait_ms));
  ASSERT_EQ(box.size(), 1u) << kestrel.output();
  EXPECT_EQ(sim.frames(), Frames{}) << "nothing reaches the radio while the box is up";

  desktop.close(box[0]);
  ASSERT_TRUE(
      test::run_events_until([&] { return desktop.windows("KESTREL", true).empty(); }, wait_ms));

  // The start-up on the defaults: 2 m at 144.200 MHz in FM, no callsign, polling on.
  ASSERT_TRUE(wait_for_frame(sim, "00 00 00 00 F7")) << kestrel.output();
  Frames frames = sim.frames();
  Frames head(frames.begin(), std::find(frames.begin(), frames.end(), "00 00 00 00 E7"));
  Frames expected(example_start_up_head().begin(), example_start_up_head().end() - 2);
  expected.push_back("00 00 00 00 8C");
  expected.push_back("00 00 00 00 8B");
  EXPECT_EQ(head, expected);

  // A running program: the main window is on screen, and the virtual radio's
  // answers to the polling reach the Info topic (144.200 MHz is busy there).
  // Its title names the line the radio is on.
  EXPECT_EQ(desktop.windows("QQ0ZZZ FT736 Control Program \u2014 " + sim.path(), false).size(), 1u);
  EXPECT_TRUE(test::run_events_until(
      [&] { return info(kestrel.runtime_dir(), "request", "txt_busy_value") == "1\n"; }, wait_ms));
  EXPECT_TRUE(kestrel.terminate()) << kestrel.output();
  test::run_events_for(200);
  EXPECT_EQ(sim.frames().back(), "00 00 00 00 80");
}

#else

TEST(FirstRun, AnEmptyDirectorySaysWhatIsMissingThenRunsOnDefaults) {
  GTEST_SKIP() << "built without Xlib: nothing to close KESTREL's message box with";
}

#endif

}  // namespace
}  // namespace kestrel::e2e
