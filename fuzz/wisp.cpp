// WiSP's tracking line as WiSP publishes it, one value per input line: WiSP
// control is switched on against a stand-in WiSP, and the polling timer fetches
// each value in turn into txt_wisp_easycomm.
#include "links/wisp.hpp"

#include "fuzz_rig.hpp"
#include "support/fake_dde.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static test::FakeDde* dde = new test::FakeDde;
  static platform::DdeItemTable* wisp = [] {
    auto* table = new platform::DdeItemTable;
    std::string error;
    static auto served = dde->serve("gsc", "tracking", *table, error);
    table->publication = served.get();
    return table;
  }();
  fuzz::FuzzRig& r = fuzz::rig();
  r.k.dde = dde;
  const std::string text = fuzz::text_of(data, size);
  links::wisp_start(r.k);
  std::size_t from = 0;
  for (int lines = 0; from <= text.size() && lines < 32; ++lines) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    wisp->set("general", text.substr(from, end - from));
    r.k.frm_diagnostic.timer_wisp.tick();
    from = end + 1;
  }
  links::wisp_stop(r.k);
  dde->take_log();  // the stand-in's record of the transactions, kept for no one
  r.check_frames();
  return 0;
}
