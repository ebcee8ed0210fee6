// The radio floor's own controls wired into a context, nothing above them: the
// station of the radio's tests and the ground of the floors above.
#pragma once

#include "app/kestrel.hpp"
#include "radio/cat_link.hpp"
#include "radio/smeter.hpp"

namespace kestrel::radio {

inline void wire_floor(app::Kestrel& k) {
  wire_cat_link(k);
  wire_smeter(k);
}

}  // namespace kestrel::radio
