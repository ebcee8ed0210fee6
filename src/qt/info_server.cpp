#include "qt/info_server.hpp"

#include "radio/cat_link.hpp"

namespace kestrel::qt {

DdeDeliver deliver_through(Dispatcher& dispatcher) {
  return [&dispatcher](const std::function<void()>& call) { dispatcher.run(call); };
}

std::shared_ptr<links::InfoServer> start_info_server(platform::DdeServer& server,
                                                     ui::DiagnosticWindow& window,
                                                     Dispatcher& dispatcher, std::string& error) {
  std::shared_ptr<links::InfoServer> info = links::serve_info(server, window, error);
  if (!info) return nullptr;
  std::weak_ptr<links::InfoServer> served = info;
  std::function<void()> before = std::move(dispatcher.after_event);
  // The links first: an event that ends the program still tells its clients.
  dispatcher.after_event = [served, before] {
    if (auto s = served.lock()) s->items.push_changes();
    if (before) before();
  };
  return info;
}

void answer_pokes_once_sent(links::InfoServer& info, app::Kestrel& k) {
  info.items.frames_mark = [&k] { return radio::cat_mark(k); };
  info.items.after_frames = [&k](std::uint64_t mark, std::function<void()> done) {
    radio::when_sent(k, mark, std::move(done));
  };
}

}  // namespace kestrel::qt
