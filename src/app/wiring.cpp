/*
 * Connects the controls and hooks of one Kestrel object to the code that acts on them, by running
 * each area's wire function once. Handlers are lambdas that hold a reference to that object, not a
 * copy, so it must stay in place for as long as a control can still call one.
 */
#include "app/wiring.hpp"

#include "app/maintenance.hpp"
#include "app/messages.hpp"
#include "app/startup.hpp"
#include "features/aqs.hpp"
#include "features/ctcss.hpp"
#include "features/event_timer.hpp"
#include "features/keypad.hpp"
#include "features/parallel_port.hpp"
#include "features/priority.hpp"
#include "features/repeater.hpp"
#include "features/scratchpad.hpp"
#include "features/setup_dialogs.hpp"
#include "features/smeter_graph.hpp"
#include "features/smeter_log.hpp"
#include "features/watchdog.hpp"
#include "radio/cat_link.hpp"
#include "radio/modes.hpp"
#include "radio/smeter.hpp"
#include "satellite/antenna.hpp"
#include "satellite/external.hpp"
#include "satellite/sat_setup.hpp"
#include "satellite/selection.hpp"
#include "satellite/tracking.hpp"
#include "satellite/winorbit.hpp"
#include "satellite/wisp.hpp"
#include "storage/config.hpp"
#include "storage/memory.hpp"
#include "tuning/arrangements.hpp"
#include "tuning/tuning.hpp"

namespace kestrel::app {

namespace {

// Every control with a help text writes it into the help strip when the mouse
// moves over it.
void wire_help_strip(Kestrel& k) {
  // Covers the main window only; wire_parallel_port gives frm_parallel a sink of its own, which
  // writes to that window's label.
  k.frm_main.help_sink = [&k](const std::string& text) { show_help(k, text); };
}

}  // namespace

// Wiring stores handlers for later: the AQS, parallel port, repeater and CTCSS calls send nothing
// to radio or port, though CTCSS also captions its tone options. Start-up steps such as
// parport_startup are separate functions.
void wire_all(Kestrel& k) {
  wire_help_strip(k);
  radio::wire_cat_link(k);
  radio::wire_modes(k);
  radio::wire_smeter(k);
  tuning::wire_tuning(k);
  tuning::wire_arrangements(k);
  satellite::wire_tracking(k);
  satellite::wire_selection(k);
  satellite::wire_sat_setup(k);
  satellite::wire_winorbit(k);
  satellite::wire_wisp(k);
  satellite::wire_external(k);
  satellite::wire_antenna(k);
  wire_startup(k);
  storage::wire_config(k);
  wire_maintenance(k);
  wire_help_menu(k);
  features::wire_aqs(k);
  features::wire_watchdog(k);
  features::wire_event_timer(k);
  features::wire_smeter_log(k);
  features::wire_smeter_graph(k);
  features::wire_parallel_port(k);
  features::wire_setup(k);
  features::wire_scratchpad(k);
  features::wire_priority(k);
  features::wire_keypad(k);
  features::wire_repeater(k);
  features::wire_ctcss(k);
  storage::wire_memory(k);
}

}  // namespace kestrel::app
