// The model's timers on Qt's: one QTimer per timer control, started, stopped
// and restarted as the control says, its ticks entering the model through the
// dispatcher. ModelTimers runs every window's, with views or without them
// (--headless): a window with a timer needs no widgets until it is shown.
#pragma once

#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/window.hpp"

namespace kestrel::qt {

class Dispatcher;

class ControlTimer {
 public:
  ControlTimer(ui::Control& c, Dispatcher& dispatcher);
  ControlTimer(const ControlTimer&) = delete;
  ControlTimer& operator=(const ControlTimer&) = delete;

  // Brings the QTimer in line with the control: stopped while the control is
  // disabled or has no interval, started afresh when it was restarted.
  void draw();
  QTimer* timer() const { return t_.get(); }

 private:
  void tick();

  ui::Control& c_;
  Dispatcher& dispatcher_;
  std::unique_ptr<QTimer> t_;
  bool ticking_ = false;  // a tick is running
  std::uint64_t starts_ = 0;
  int interval_ = -1;
};

// Every timer of every window.
class ModelTimers {
 public:
  // Takes the dispatcher's before_sync; whatever is set there later must call
  // the one it replaces.
  ModelTimers(const std::vector<ui::Window*>& windows, Dispatcher& dispatcher);
  ModelTimers(const ModelTimers&) = delete;
  ModelTimers& operator=(const ModelTimers&) = delete;

  // The QTimer running a timer control; nullptr for any other control.
  QTimer* timer(const ui::Control& c) const;

 private:
  void sync();

  struct Item {
    ui::Control* c;
    std::unique_ptr<ControlTimer> t;
    std::uint64_t seen = 0;
    bool drawn = false;
  };
  std::vector<Item> items_;
};

}  // namespace kestrel::qt
