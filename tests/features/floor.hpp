// The operator's features wired over the floors below.
#pragma once

#include "features/aqs.hpp"
#include "features/cat_menu.hpp"
#include "features/ctcss.hpp"
#include "features/link_status.hpp"
#include "features/mox.hpp"
#include "features/parallel_port.hpp"
#include "features/repeater.hpp"
#include "features/setup_dialogs.hpp"
#include "features/smeter_display.hpp"
#include "features/smeter_graph.hpp"
#include "features/smeter_log.hpp"
#include "features/watchdog.hpp"
#include "storage/floor.hpp"

namespace kestrel::features {

inline void wire_floor(app::Kestrel& k) {
  storage::wire_floor(k);
  wire_mox(k);
  wire_cat_menu(k);
  wire_link_status(k);
  wire_smeter_display(k);
  wire_aqs(k);
  wire_watchdog(k);
  wire_smeter_log(k);
  wire_smeter_graph(k);
  wire_parallel_port(k);
  wire_setup(k);
  wire_repeater(k);
  wire_ctcss(k);
}

}  // namespace kestrel::features
