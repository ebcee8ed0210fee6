// The station of the links floor's tests: its own controls and those of the floors
// below wired, nothing above.
#include "links/floor.hpp"

#include "support/fakes.hpp"

namespace kestrel {

void test::wire_station(app::Kestrel& k) { links::wire_floor(k); }

}  // namespace kestrel
