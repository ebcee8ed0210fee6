// Switching AQS and the digital squelch on and off.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::features {

void aqs_enable(app::Kestrel& k);
void aqs_disable(app::Kestrel& k);
void dsql_enable(app::Kestrel& k);
void dsql_disable(app::Kestrel& k);

}  // namespace kestrel::features
