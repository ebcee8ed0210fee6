#include "links/dde_info.hpp"

namespace kestrel::links {

// The item list is fixed here and holds bare pointers, so the window must outlive it. Revision and
// text are recorded as already seen, so the first push sends only later changes.
WindowItems::WindowItems(ui::Window& window) {
  for (ui::Control* c : window.controls())
    if (c->kind() == ui::Kind::TextBox || c->kind() == ui::Kind::Label)
      items_.push_back(Item{c, c->revision(), c->text()});
}

// An exact match anywhere in the list beats one that ignores case, so names differing only in case
// stay reachable.
WindowItems::Item* WindowItems::find(const std::string& name) {
  for (Item& it : items_)
    if (it.control->key() == name) return &it;
  // DDE item names ignore case, as the clients written for Windows expect.
  for (Item& it : items_)
    if (platform::dde_same_name(it.control->key(), name)) return &it;
  return nullptr;
}

std::optional<std::string> WindowItems::request(const std::string& item) {
  if (Item* it = find(item)) return it->control->text();
  return std::nullopt;
}

bool WindowItems::poke(const std::string& item, const std::string& value) {
  // Cleared before the lookup, so a refused poke never waits for the frames of an earlier one.
  poke_frames_ = 0;
  Item* it = find(item);
  if (!it) return false;
  const std::uint64_t before = frames_mark ? frames_mark() : 0;
  // A poke is the client's command: it raises the change event even when the
  // text stays the same, so the same function code poked twice runs twice.
  if (it->control->text() == value)
    it->control->change();
  else
    it->control->set_text(value);
  // With the mark at 12 before and 15 after, the answer waits for 15; an unmoved mark leaves 0 and
  // the answer goes out at once.
  if (frames_mark && frames_mark() != before) poke_frames_ = frames_mark();
  return true;
}

void WindowItems::when_settled(std::function<void()> done) {
  if (poke_frames_ == 0 || !after_frames) {
    done();
    return;
  }
  after_frames(poke_frames_, std::move(done));
}

void WindowItems::push_changes() {
  for (Item& it : items_) {
    if (it.control->revision() == it.seen) continue;
    it.seen = it.control->revision();
    // A text that went from "5" to "6" and back has a new revision but nothing to send.
    if (it.control->text() == it.pushed) continue;
    it.pushed = it.control->text();
    if (publication) publication->notify(it.control->key(), it.pushed);
  }
}

std::unique_ptr<InfoServer> serve_info(platform::DdeServer& server, ui::DiagnosticWindow& window,
                                       std::string& error) {
  // On the heap the items keep their address when the pointer is returned. The publication,
  // declared after them, is destroyed first.
  auto info = std::make_unique<InfoServer>(window);
  info->publication =
      server.serve(std::string(ui::DiagnosticWindow::dde_service),
                   std::string(ui::DiagnosticWindow::dde_topic), info->items, error);
  if (!info->publication) return nullptr;
  info->items.publication = info->publication.get();
  return info;
}

}  // namespace kestrel::links
