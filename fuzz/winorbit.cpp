// WinOrbit's items as they arrive over the hot links, one change per input line:
// the line's first byte picks the item, the rest is its new value. The link runs
// at level 2, so mode information and satellite names drive the radio as well
// as doppler and the antenna position do.
#include "links/winorbit.hpp"

#include <array>

#include "fuzz_rig.hpp"
#include "support/fake_dde.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<const char*, 5> items = {
      "dopplerhertz", "azimuthdegrees", "elevationdegrees", "modeinfo", "satellitename"};
  static test::FakeDde* dde = new test::FakeDde;
  static platform::DdeItemTable* winorbit = [] {
    auto* table = new platform::DdeItemTable;
    for (const char* item : items) table->set(item, "");
    std::string error;
    static auto served = dde->serve("winorbit", "trackinginfo", *table, error);
    table->publication = served.get();
    return table;
  }();
  fuzz::FuzzRig& r = fuzz::rig();
  r.k.dde = dde;
  const std::string text = fuzz::text_of(data, size);
  if (r.k.st.winorbit_level != "L2") links::winorbit_level2_toggle(r.k);
  std::size_t from = 0;
  for (int lines = 0; from < text.size() && lines < 32; ++lines) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if (line.empty()) continue;
    const char* item = items[static_cast<unsigned char>(line[0]) % items.size()];
    winorbit->set(item, line.substr(1));
  }
  links::winorbit_stop(r.k);
  dde->take_log();
  r.check_frames();
  return 0;
}
