// The S-meter log's station: a short pacing count, the log in the data
// directory, and squelch replies as the radio sends them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace kestrel::features {

using Entries = std::vector<std::string>;

struct LogRig : test::Rig {
  LogRig() { k.st.cat_delay_count = 4; }
  std::string log_path() const { return (dir.path() / "KESTREL.log").string(); }
  void start_logging() {
    prompts.file_answers = {log_path()};
    k.frm_main.menu_logging_enabled.click();
  }
  std::string log() const { return dir.read("KESTREL.log"); }
  void squelch(std::uint8_t v) { serial.receive(platform::Bytes{v, 0, 0, 0, 0xE7}); }
};

}  // namespace kestrel::features
