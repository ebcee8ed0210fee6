#include "program/wiring.hpp"

#include "app/messages.hpp"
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
#include "links/antenna.hpp"
#include "links/event_timer.hpp"
#include "links/external.hpp"
#include "links/winorbit.hpp"
#include "links/wisp.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/keypad.hpp"
#include "operating/memory_recall.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/priority.hpp"
#include "operating/sat_setup.hpp"
#include "operating/scratchpad.hpp"
#include "operating/selection.hpp"
#include "operating/tracking.hpp"
#include "operating/tuning.hpp"
#include "program/maintenance.hpp"
#include "program/startup.hpp"
#include "radio/cat_link.hpp"
#include "radio/smeter.hpp"
#include "storage/config.hpp"
#include "storage/memory.hpp"

namespace kestrel::program {

namespace {

// Every control with a help text writes it into the help strip when the mouse
// moves over it.
void wire_help_strip(app::Kestrel& k) {
  k.frm_main.help_sink = [&k](const std::string& text) { app::show_help(k, text); };
}

// S-meter polling runs on the main window's Timer1: the link starts and stops
// it, and each tick is a polling round.
void wire_polling_timer(app::Kestrel& k) {
  k.hooks.poll_timer = [&k](bool run) { k.frm_main.Timer1.set_enabled(run); };
  k.frm_main.Timer1.on_tick = [&k] { radio::poll_tick(k); };
}

}  // namespace

void wire_all(app::Kestrel& k) {
  wire_help_strip(k);
  radio::wire_cat_link(k);
  operating::wire_mode_buttons(k);
  radio::wire_smeter(k);
  wire_polling_timer(k);
  features::wire_mox(k);
  features::wire_cat_menu(k);
  features::wire_link_status(k);
  features::wire_smeter_display(k);
  operating::wire_tuning(k);
  operating::wire_bands(k);
  operating::wire_arrangements(k);
  operating::wire_tracking(k);
  operating::wire_selection(k);
  operating::wire_sat_setup(k);
  links::wire_winorbit(k);
  links::wire_wisp(k);
  links::wire_external(k);
  links::wire_antenna(k);
  wire_startup(k);
  storage::wire_config(k);
  wire_maintenance(k);
  wire_help_menu(k);
  features::wire_aqs(k);
  features::wire_watchdog(k);
  links::wire_event_timer(k);
  features::wire_smeter_log(k);
  features::wire_smeter_graph(k);
  features::wire_parallel_port(k);
  features::wire_setup(k);
  operating::wire_scratchpad(k);
  operating::wire_priority(k);
  operating::wire_keypad(k);
  features::wire_repeater(k);
  features::wire_ctcss(k);
  operating::wire_memory(k);
}

}  // namespace kestrel::program
