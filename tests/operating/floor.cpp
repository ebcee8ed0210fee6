// The station of the operating floor's tests: its own controls and those of the floors
// below wired, nothing above.
#include "operating/floor.hpp"

#include "support/fakes.hpp"

namespace kestrel {

void test::wire_station(app::Kestrel& k) { operating::wire_floor(k); }

}  // namespace kestrel
