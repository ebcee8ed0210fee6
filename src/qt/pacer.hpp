// The pacing pause on the Qt event loop: a precise single-shot timer, checked
// against a deadline on the steady clock, so a pause is never cut short and
// the window, the timers and every client are served while it runs.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/services.hpp"

namespace kestrel::qt {

class QtPacer : public platform::Pacer {
 public:
  // Runs a call into the program as one event (the dispatcher); empty: called directly.
  using Deliver = std::function<void(const std::function<void()>&)>;

  QtPacer();
  void pause(std::uint32_t count, std::function<void()> done) override;
  Deliver deliver;

 private:
  void wait_out();

  QTimer timer_;
  std::chrono::steady_clock::time_point deadline_;
  std::function<void()> done_;
};

}  // namespace kestrel::qt
