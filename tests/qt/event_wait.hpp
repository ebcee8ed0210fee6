// For tests that need Qt's event loop: one application object for the whole
// test program, and a wait that turns the loop until something has happened.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace kestrel::test {

inline void ensure_qt_app() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "kestrel-test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

// Runs events until done() holds or ms have passed; returns done().
inline bool run_events_until(const std::function<bool()>& done, int ms) {
  ensure_qt_app();
  QTimer wake;  // so the wait below never sleeps past the deadline
  wake.start(5);
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// Runs events for ms, whatever happens.
inline void run_events_for(int ms) {
  run_events_until([] { return false; }, ms);
}

}  // namespace kestrel::test
