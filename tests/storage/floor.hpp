// The storage floor wired over the radio's: the configuration's menu items.
#pragma once

#include "radio/floor.hpp"
#include "storage/config.hpp"

namespace kestrel::storage {

inline void wire_floor(app::Kestrel& k) {
  radio::wire_floor(k);
  wire_config(k);
}

}  // namespace kestrel::storage
