#include "support/fakes.hpp"

namespace kestrel::test {

Rig::Rig() : k(with(serial, pacer)) {
  serial.open(1);
  wire_station(k);
}

std::vector<std::string> Rig::take_frames() {
  auto out = transcript.frames();
  transcript.clear();
  return out;
}

std::string Rig::last_error() const {
  const auto& lines = k.frm_errors.txt_lines.items();
  return lines.empty() ? "" : lines.back();
}

}  // namespace kestrel::test
