// timer.dat as another program writes it while the event timer runs: the input
// is up to four versions of the file one after the other, cut at NUL bytes (an
// empty version: the file is gone), each read by two ticks of Timer2.
#include "fuzz_rig.hpp"
#include "links/event_timer.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  links::event_timer_start(r.k);
  for (const std::string& version : fuzz::parts_of(fuzz::text_of(data, size), 4)) {
    if (version.empty())
      r.files.files.erase(fuzz::MemoryFiles::key(links::timer_file));
    else
      r.write(links::timer_file, version);
    r.k.frm_main.Timer2.tick();
    r.k.frm_main.Timer2.tick();
  }
  links::event_timer_stop(r.k);
  r.check_frames();
  return 0;
}
