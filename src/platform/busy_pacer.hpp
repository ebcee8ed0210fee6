// The pacing pause in front of every CAT frame, as a blocking wait: the FT-736R
// needs a few tens of milliseconds between commands, and no other event may run
// in the middle of a multi-frame action, so the pause holds the UI thread and
// never lets the event loop turn. It sleeps for most of the pause and spins only
// the last half millisecond, so a polling program stays near zero CPU.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/services.hpp"

namespace kestrel::platform {

// What one round of the pacing count stands for. cat_delay_count 20000 is then
// 20 ms, about what the radio needs between two commands; 0 means no pause.
inline constexpr std::chrono::microseconds pace_round{1};

class BusyPacer : public Pacer {
 public:
  void pace(std::uint32_t count) override;
  // The length of the pause for a count; grows with the count, never shrinks.
  static std::chrono::microseconds duration(std::uint32_t count) { return count * pace_round; }
};

}  // namespace kestrel::platform
