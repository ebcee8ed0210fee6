#include "platform/busy_pacer.hpp"

#include <thread>

namespace kestrel::platform {

namespace {
// The last stretch is spun rather than slept, because a sleep may overshoot by
// a scheduler tick; what comes before it sleeps, so a pause costs no CPU.
constexpr auto spin_tail = std::chrono::microseconds(500);
}  // namespace

void BusyPacer::pace(std::uint32_t count) {
  if (count == 0) return;
  // steady_clock: a clock set back or forward during the pause must not stretch or cut it.
  const auto deadline = std::chrono::steady_clock::now() + duration(count);
  // The wait holds the UI thread either way: no timer, reply or click is handled
  // until the frame has gone out.
  if (duration(count) > spin_tail) std::this_thread::sleep_until(deadline - spin_tail);
  while (std::chrono::steady_clock::now() < deadline) {
  }
}

}  // namespace kestrel::platform
