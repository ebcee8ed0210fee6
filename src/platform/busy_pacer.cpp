#include "platform/busy_pacer.hpp"

namespace kestrel::platform {

void BusyPacer::pace(std::uint32_t count) {
  if (count == 0) return;
  // steady_clock: a clock set back or forward during the pause must not stretch or cut it.
  const auto deadline = std::chrono::steady_clock::now() + duration(count);
  while (std::chrono::steady_clock::now() < deadline) {
  }
}

}  // namespace kestrel::platform
