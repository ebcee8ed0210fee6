#include "qt/pacer.hpp"

#include "platform/pace.hpp"

namespace kestrel::qt {

namespace {

// Whole milliseconds, rounded up: QTimer counts in milliseconds.
int ms_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

QtPacer::QtPacer() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { wait_out(); });
}

void QtPacer::pause(std::uint32_t count, std::function<void()> done) {
  if (count == 0) {
    done();
    return;
  }
  // steady_clock: a clock set back or forward during the pause must not stretch or cut it.
  deadline_ = std::chrono::steady_clock::now() + platform::pace_duration(count);
  done_ = std::move(done);
  timer_.start(ms_until(deadline_));
}

void QtPacer::wait_out() {
  if (const int left = ms_until(deadline_); left > 0) {
    timer_.start(left);
    return;
  }
  std::function<void()> done = std::move(done_);
  done_ = nullptr;
  if (deliver)
    deliver(done);
  else
    done();
}

}  // namespace kestrel::qt
