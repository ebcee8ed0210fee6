#include "qt/control_timer.hpp"

#include "qt/view.hpp"

namespace kestrel::qt {

ControlTimer::ControlTimer(ui::Control& c, Dispatcher& dispatcher)
    : c_(c), dispatcher_(dispatcher), t_(std::make_unique<QTimer>()) {
  t_->setObjectName(QString::fromStdString(c.key()));
  // A coarse timer may fire up to 5 % early: polling must wait a full
  // interval of quiet after the last frame.
  t_->setTimerType(Qt::PreciseTimer);
  QObject::connect(t_.get(), &QTimer::timeout, t_.get(), [this] { tick(); });
}

void ControlTimer::draw() {
  const bool run = c_.enabled() && c_.interval_ms() > 0;
  if (!run) {
    t_->stop();
  } else if (!t_->isActive() || c_.starts() != starts_ || c_.interval_ms() != interval_) {
    t_->start(c_.interval_ms());  // start() on a running timer begins the interval afresh
  }
  starts_ = c_.starts();
  interval_ = c_.interval_ms();
}

void ControlTimer::tick() {
  // A tick that opened a dialog lets events through; its own next tick waits.
  if (ticking_) return;
  ticking_ = true;
  ui::Control* c = &c_;
  dispatcher_.run([c] { c->tick(); });
  ticking_ = false;
}

ModelTimers::ModelTimers(const std::vector<ui::Window*>& windows, Dispatcher& dispatcher) {
  for (ui::Window* w : windows)
    for (ui::Control* c : w->controls())
      if (c->kind() == ui::Kind::Timer)
        items_.push_back(Item{c, std::make_unique<ControlTimer>(*c, dispatcher)});
  dispatcher.before_sync = [this] { sync(); };
  sync();
}

QTimer* ModelTimers::timer(const ui::Control& c) const {
  for (const Item& it : items_)
    if (it.c == &c) return it.t->timer();
  return nullptr;
}

void ModelTimers::sync() {
  for (Item& it : items_) {
    if (it.drawn && it.c->revision() == it.seen) continue;
    it.seen = it.c->revision();
    it.drawn = true;
    it.t->draw();
  }
}

}  // namespace kestrel::qt
