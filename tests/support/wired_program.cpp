// The station of the wired program's tests, the views and the end-to-end tests:
// every control of the program wired.
#include "program/wiring.hpp"
#include "support/fakes.hpp"

namespace kestrel::test {

void wire_station(app::Kestrel& k) { program::wire_all(k); }

}  // namespace kestrel::test
