// An X display of a test's own (Xvfb), and xdotool to act on KESTREL's windows
// there as a user does: the windows found by title, the pointer and the keys
// through the XTEST extension, which reach Qt as real input. There is no
// window manager: windows sit where they ask to be, and a window gets the
// keyboard when it is given the focus.
#pragma once

#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {

// A display number of its own, picked at random from a wide range rather than
// the lowest free one: a server ending on a number unlinks that number's socket
// as it goes, and a new server that had just taken the number (as -displayfd's
// lowest-free choice does while many tests come and go) would lose its socket
// to it. The server says on -displayfd when it is ready.
class Xvfb {
 public:
  // `screen`: width x height x depth.
  explicit Xvfb(const QString& screen = "1024x768x24") {
    test::ensure_qt_app();
    const QString program = QStandardPaths::findExecutable("Xvfb");
    if (program.isEmpty()) return;
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<int> among(100, 29999);
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
      const int number = among(pick);
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      if (start(program, number, screen)) display_ = ":" + std::to_string(number);
    }
  }
  ~Xvfb() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // Empty when there is no Xvfb, or it did not come up.
  const std::string& display() const { return display_; }

 private:
  // False when the server ended instead (the number was taken meanwhile).
  bool start(const QString& program, int number, const QString& screen) {
    process_.start(program, {":" + QString::number(number), "-displayfd", "1", "-screen", "0",
                             screen, "-nolisten", "tcp"});
    if (!process_.waitForStarted(5000)) return false;
    while (!process_.canReadLine() && process_.waitForReadyRead(wait_ms)) {
    }
    if (QString::fromUtf8(process_.readLine()).trimmed() == QString::number(number)) return true;
    process_.kill();
    process_.waitForFinished(1000);
    return false;
  }

  QProcess process_;
  std::string display_;
};

// xdotool on one display.
class XdoTool {
 public:
  explicit XdoTool(std::string display)
      : display_(std::move(display)), program_(QStandardPaths::findExecutable("xdotool")) {}
  bool usable() const { return !display_.empty() && !program_.isEmpty(); }

  // The visible windows whose title matches `title` (a regular expression).
  std::vector<std::string> windows(const std::string& title) const {
    std::vector<std::string> ids;
    const std::optional<std::string> out =
        run({"search", "--onlyvisible", "--name", QString::fromStdString(title)});
    std::string line;
    for (char c : out.value_or(""))
      if (c != '\n') {
        line += c;
      } else if (!line.empty()) {
        ids.push_back(line);
        line.clear();
      }
    return ids;
  }
  // The first such window once one is up; empty when none comes within wait_ms.
  std::string wait_for_window(const std::string& title, int ms = wait_ms) const {
    std::string id;
    test::run_events_until(
        [&] {
          const std::vector<std::string> found = windows(title);
          if (!found.empty()) id = found.front();
          return !id.empty();
        },
        ms);
    return id;
  }
  // A left click at (x, y) inside the window.
  bool click(const std::string& window, int x, int y) const {
    return run({"mousemove", "--window", QString::fromStdString(window), QString::number(x),
                QString::number(y), "click", "1"})
        .has_value();
  }
  // Gives the window the keyboard, as a window manager does when it is chosen.
  bool focus(const std::string& window) const {
    return run({"windowfocus", "--sync", QString::fromStdString(window)}).has_value();
  }
  // Keys as xdotool names them ("Down", "Return", "alt+m"), to whoever has the keyboard.
  bool keys(const QStringList& names) const { return run(QStringList{"key"} + names).has_value(); }
  // Text typed as the keyboard types it, to whoever has the keyboard.
  bool type(const std::string& text) const {
    return run({"type", "--delay", "20", QString::fromStdString(text)}).has_value();
  }
  // The wheel turned one notch up (or down) with the pointer at (x, y) inside the window.
  bool wheel(const std::string& window, int x, int y, bool up) const {
    return run({"mousemove", "--window", QString::fromStdString(window), QString::number(x),
                QString::number(y), "click", up ? "4" : "5"})
        .has_value();
  }
  // The window's place and size on the screen, in the screen's pixels.
  std::optional<QRect> geometry(const std::string& window) const {
    const std::optional<std::string> out =
        run({"getwindowgeometry", "--shell", QString::fromStdString(window)});
    if (!out) return std::nullopt;
    int v[4] = {-1, -1, -1, -1};
    const char* names[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    std::size_t at = 0;
    for (std::string line; at <= out->size();) {
      const std::size_t end = std::min(out->find('\n', at), out->size());
      line = out->substr(at, end - at);
      for (int i = 0; i < 4; ++i)
        if (line.rfind(names[i], 0) == 0)
          v[i] = std::stoi(line.substr(std::string(names[i]).size()));
      at = end + 1;
    }
    if (v[2] < 0 || v[3] < 0) return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
  }

 private:
  // Its standard output; nothing when it failed.
  std::optional<std::string> run(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    p.setProcessEnvironment(env);
    p.start(program_, args);
    if (!p.waitForFinished(wait_ms)) {
      p.kill();
      p.waitForFinished(1000);
      return std::nullopt;
    }
    // A search that finds nothing ends with status 1 and says nothing.
    if (p.exitStatus() != QProcess::NormalExit || (p.exitCode() != 0 && args.front() != "search"))
      return std::nullopt;
    return p.readAllStandardOutput().toStdString();
  }

  std::string display_;
  QString program_;
};

// KESTREL's main window on a display: its menus opened with the pointer, its
// panels pressed with their access keys.
class MainWindowOnScreen {
 public:
  explicit MainWindowOnScreen(const XdoTool& xdo) : xdo_(xdo) {
    window_ = xdo_.wait_for_window("FT736 Control Program");
  }
  bool found() const { return !window_.empty(); }

  // File, then "Save Current Setup Configuration", its first item. The menu
  // bar is along the top of the window and File is its first menu; the menu
  // opens as a window of its own (with no title xdotool can match, so it is
  // told by being new) and takes the keys while it is open. A click that came
  // before the window took input is made again.
  bool choose_save() const {
    const std::vector<std::string> before = xdo_.windows("");
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
      if (!xdo_.click(window_, 20, 10)) return false;
      open = test::run_events_until(
          [&] {
            for (const std::string& w : xdo_.windows(""))
              if (std::find(before.begin(), before.end(), w) == before.end()) return true;
            return false;
          },
          wait_ms / 3);
    }
    return open && xdo_.keys({"Down", "Return"});
  }
  // A panel's access key (Alt with its underlined letter), as the operator presses it.
  bool press(const QString& access_key) const {
    return xdo_.focus(window_) && xdo_.keys({"alt+" + access_key});
  }
  // Keys to the main window, as the operator types them there.
  bool type(const QStringList& keys) const { return xdo_.focus(window_) && xdo_.keys(keys); }
  // Whether a window that was not there before (a menu: it has no title to
  // find it by) comes up within a while.
  bool new_window_since(const std::vector<std::string>& before) const {
    return test::run_events_until(
        [&] {
          for (const std::string& w : xdo_.windows(""))
            if (std::find(before.begin(), before.end(), w) == before.end()) return true;
          return false;
        },
        wait_ms);
  }
  const std::string& id() const { return window_; }

 private:
  const XdoTool& xdo_;
  std::string window_;
};

// The station on the virtual radio, shown on a display of the test's own and
// driven there with xdotool; skipped where either is missing. The display
// outlives the program: the fixture ends KESTREL before its members go.
struct StationOnScreen : VirtualRadioStation {
  void SetUp() override {
    if (!xdo.usable()) GTEST_SKIP() << "needs Xvfb and xdotool to use KESTREL's window";
    display = x.display();
  }
  Xvfb x;
  XdoTool xdo{x.display()};
};

}  // namespace kestrel::e2e
