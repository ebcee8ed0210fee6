#include "radio/ft736.hpp"

#include <cmath>

namespace kestrel::radio::ft736 {

std::string tone_text(const Tone& tone) {
  // Whole tenths, written out by hand: the captions read the same in every locale.
  const long long tenths = std::llround(tone.hz * 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace kestrel::radio::ft736
