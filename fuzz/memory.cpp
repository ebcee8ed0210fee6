// memory.dat as the operator keeps it, each of its lines picked in the memory
// window and recalled. The first byte of the input is the field separator the
// configuration gives.
#include "storage/memory.hpp"

#include "fuzz_rig.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  auto& w = r.k.frm_repeater;
  if (!r.write_with_separator(storage::memory_file, data, size)) return 0;
  r.k.frm_main.cmd_repeater.click();
  const std::size_t listed = w.cbo_repeater.items().size();
  // Enough lines to reach every path; more would only repeat them.
  for (std::size_t i = 0; i < listed && i < 16; ++i) {
    r.k.frm_main.cmd_repeater.click();
    w.cbo_repeater.set_list_index(static_cast<int>(i));
    w.cmd_repeater_ok.click();
  }
  r.check_frames();
  return 0;
}
