// The AQS data loaded into the radio at start-up: the own callsign from the
// configuration, AQSCALL.DAT and AQSGROUP.DAT. The input is the three, in that
// order, cut at NUL bytes.
#include "features/aqs.hpp"

#include "fuzz_rig.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  const std::vector<std::string> parts = fuzz::parts_of(fuzz::text_of(data, size), 3);
  r.k.st.callsign = parts[0];
  r.write(features::aqs_callsign_file, parts[1]);
  r.write(features::aqs_group_file, parts[2]);
  features::aqs_startup_load(r.k);
  r.check_frames();
  return 0;
}
