// The station of the features floor's tests: its own controls and those of the floors
// below wired, nothing above.
#include "features/floor.hpp"

#include "support/fakes.hpp"

namespace kestrel {

void test::wire_station(app::Kestrel& k) { features::wire_floor(k); }

}  // namespace kestrel
