// The links of other programs wired over the floors below: WinOrbit, WiSP, the
// external interface, antenna data, the timer file.
#pragma once

#include "links/antenna.hpp"
#include "links/event_timer.hpp"
#include "links/external.hpp"
#include "links/winorbit.hpp"
#include "links/wisp.hpp"
#include "operating/floor.hpp"

namespace kestrel::links {

inline void wire_floor(app::Kestrel& k) {
  operating::wire_floor(k);
  wire_winorbit(k);
  wire_wisp(k);
  wire_external(k);
  wire_antenna(k);
  wire_event_timer(k);
}

}  // namespace kestrel::links
