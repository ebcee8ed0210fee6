// startcfg.dat as the operator may have written it, applied as the last step of
// start-up.
#include "fuzz_rig.hpp"
#include "program/start_file.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  r.write(program::start_file_name, fuzz::text_of(data, size));
  program::apply_start_file(r.k);
  r.check_frames();
  return 0;
}
