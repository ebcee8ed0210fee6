// What the virtual FT-736R is set to, for --simulate: a new user sees the
// program drive the radio without having one. Refreshed after every frame.
#pragma once

#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <map>
#include <memory>

#include "qt/serial_port.hpp"
#include "qt/view.hpp"

class QLabel;

namespace kestrel::qt {

class SimStateWindow : public QWidget {
 public:
  explicit SimStateWindow(SimulatedSerialPort& port, QWidget* parent = nullptr);
  void refresh();
  // The shown value of a row ("Frequency", "PTT", ...); empty for an unknown row.
  QString value(const QString& row) const;
  // The last decoded frames as shown, oldest first.
  QString frames() const { return frames_->toPlainText(); }

  static constexpr int frames_shown = 12;

 private:
  QPointer<SimulatedSerialPort> port_;
  std::map<QString, QLabel*> rows_;
  QPlainTextEdit* frames_;
};

// The state window for a port from make_serial_port, or nothing for a real line.
std::unique_ptr<SimStateWindow> make_sim_state_window(platform::SerialPort& port);

// Where a window of `size` (frame included) goes beside `main_frame`, never
// over it: to its right, top edges level, or to its left where the right has
// no room; moved up inside `available` (the screen's geometry less its
// panels) where it would stand out below.
QPoint beside(const QRect& main_frame, const QSize& size, const QRect& available);

// A main window too wide to leave room for `window` beside it on its screen
// is drawn smaller, at the screen's left edge, so that both fit side by side.
void make_room_beside(View& main, const QWidget& window);

// Shows `window` beside `main` once `main` is on screen, and keeps it there
// while the window manager settles `main` (its frame arrives after it is
// shown) until the operator moves `window` somewhere of their own.
void show_beside(QWidget& window, QWidget& main);

}  // namespace kestrel::qt
