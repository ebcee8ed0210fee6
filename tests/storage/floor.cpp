// The station of the storage floor's tests: its own controls and those of the floors
// below wired, nothing above.
#include "storage/floor.hpp"

#include "support/fakes.hpp"

namespace kestrel {

void test::wire_station(app::Kestrel& k) { storage::wire_floor(k); }

}  // namespace kestrel
