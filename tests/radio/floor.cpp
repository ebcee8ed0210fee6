// The station of the radio floor's tests: its own controls and those of the floors
// below wired, nothing above.
#include "radio/floor.hpp"

#include "support/fakes.hpp"

namespace kestrel {

void test::wire_station(app::Kestrel& k) { radio::wire_floor(k); }

}  // namespace kestrel
