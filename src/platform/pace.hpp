// What a pacing count stands for. cat_delay_count counts rounds of an empty
// loop on the machine the setting was made for; here one round is one
// microsecond, so the usual 20000 to 30000 are the 20 to 30 ms the FT-736R
// needs between two commands, and 0 means no pause.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrel::platform {

inline constexpr std::chrono::microseconds pace_round{1};

// The length of the pause for a count; grows with the count, never shrinks.
constexpr std::chrono::microseconds pace_duration(std::uint32_t count) {
  return count * pace_round;
}

}  // namespace kestrel::platform
