#include "radio/ft736.hpp"

#include <algorithm>
#include <cmath>

namespace kestrel::radio::ft736 {

std::string tone_text(const Tone& tone) {
  // Whole tenths, written out by hand: the captions read the same in every locale.
  const long long tenths = std::llround(tone.hz * 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::int64_t hertz(double mhz) {
  if (!std::isfinite(mhz) || std::fabs(mhz) > 1e9) return -1;
  return std::llround(mhz * 1e6);
}

std::vector<Range> radio_ranges(const Installed& in) {
  std::vector<Range> out;
  for (const BandFacts& b : bands)
    if (!through_converter(b) && installed(b, in)) out.push_back({b.low_hz, b.high_hz, &b});
  return out;
}

std::vector<Range> converter_ranges(const Installed& in) {
  const BandFacts& band = facts_of(Band::cm13);
  if (!installed(band, in)) return {};
  // The converter's band starts above its lower edge (band_of).
  const std::int64_t lowest = hertz(band.from_mhz) + 1;
  const std::int64_t factor = hertz(*in.converter_mhz);
  std::vector<Range> out;
  for (const Range& r : radio_ranges(in)) {
    const Range moved{std::max(r.low_hz + factor, lowest), r.high_hz + factor, &band};
    if (moved.low_hz <= moved.high_hz) out.push_back(moved);
  }
  return out;
}

std::vector<Range> receive_ranges(const Installed& in) {
  std::vector<Range> out = radio_ranges(in);
  for (const Range& r : converter_ranges(in)) out.push_back(r);
  return out;
}

bool in_ranges(std::int64_t hz, const std::vector<Range>& ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [hz](const Range& r) { return hz >= r.low_hz && hz <= r.high_hz; });
}

}  // namespace kestrel::radio::ft736
