// satdata.dat and the satellite selections it holds: the Satellite Selection
// window lists the file and each line is picked and applied. The first byte of
// the input is the field separator the configuration gives.
#include "fuzz_rig.hpp"
#include "operating/sat_setup.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  auto& w = r.k.Frm_sat_setup;
  if (!r.write_with_separator("satdata.dat", data, size)) return 0;
  operating::sat_setup_load(r.k);
  const std::size_t listed = w.cbo_sat_select.items().size();
  for (std::size_t i = 0; i < listed && i < 16; ++i) {
    operating::sat_setup_load(r.k);
    w.cbo_sat_select.set_list_index(static_cast<int>(i));
    operating::sat_setup_ok(r.k);
  }
  r.check_frames();
  return 0;
}
