// KESTREL's DDE server on the desktop: frm_diagnostic served over the local
// transport, every poke run as one event of the dispatcher (so its change event
// redraws the windows), and the hot links brought up to date after every event.
#pragma once

#include <memory>
#include <string>

#include "app/kestrel.hpp"
#include "links/dde_info.hpp"
#include "qt/local_dde.hpp"
#include "qt/view.hpp"

namespace kestrel::qt {

// What a transport hands to the program: each call as one dispatcher event.
DdeDeliver deliver_through(Dispatcher& dispatcher);

// Serves the window through `server` (made with deliver_through) and keeps its
// hot links current after each event by adding to the dispatcher's after_event,
// so call it once after_event is set; the earlier after_event still runs, after
// the links. Null, with the reason in `error`, when the name cannot be taken.
std::shared_ptr<links::InfoServer> start_info_server(platform::DdeServer& server,
                                                     ui::DiagnosticWindow& window,
                                                     Dispatcher& dispatcher, std::string& error);

// A poke is answered once the frames it queued for the radio have left.
void answer_pokes_once_sent(links::InfoServer& info, app::Kestrel& k);

}  // namespace kestrel::qt
