// parnames.dat: the names of the parallel port's data lines, read when the
// Parallel Port window opens.
#include "features/parallel_port.hpp"
#include "fuzz_rig.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  r.k.st.parallel_port_address = 888;
  r.write("parnames.dat", fuzz::text_of(data, size));
  r.k.frm_parallel.hide();
  features::parallel_window_open(r.k);
  return 0;
}
