// The CAT menu: the radio's CAT interface switched off and on by hand, and the
// satellite-duplex frames sent straight to the line.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::features {

void wire_cat_menu(app::Kestrel& k);

}  // namespace kestrel::features
