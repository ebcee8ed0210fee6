#include "links/link_boxes.hpp"

namespace kestrel::links {

namespace {

// A callback that fills the box, or reports the failure. The failure handler
// may end the conversation that is calling: the reason is copied first, and
// nothing of the callback is used after it.
platform::DdeCallback into_box(ui::Control& box, LinkFailure failed) {
  return [&box, failed](const platform::DdeReply& r) {
    if (r.ok()) return box.set_text(r.value);
    const LinkFailure report = failed;
    report(box.dde.item + ": " + r.error);
  };
}

}  // namespace

std::unique_ptr<platform::DdeConversation> open_conversation(app::Kestrel& k,
                                                             const ui::Control& box,
                                                             LinkFailure failed,
                                                             std::string& error) {
  if (!k.dde) {
    error = "no DDE client is available";
    return nullptr;
  }
  std::unique_ptr<platform::DdeConversation> c =
      k.dde->connect(box.dde.application, box.dde.topic, error);
  if (c)
    c->on_closed = [failed](const std::string& reason) {
      const LinkFailure report = failed;
      report(std::string(reason));
    };
  return c;
}

void open_hot_link(platform::DdeConversation& c, ui::Control& box, LinkFailure failed) {
  box.dde.mode = ui::Control::DdeLink::Automatic;
  c.advise(box.dde.item, into_box(box, std::move(failed)));
}

void open_manual_link(ui::Control& box) { box.dde.mode = ui::Control::DdeLink::Manual; }

void request_link(platform::DdeConversation& c, ui::Control& box, LinkFailure failed) {
  c.request(box.dde.item, into_box(box, std::move(failed)));
}

void close_links(std::unique_ptr<platform::DdeConversation>& c,
                 const std::vector<ui::Control*>& boxes) {
  for (ui::Control* box : boxes) box->dde.mode = ui::Control::DdeLink::None;
  if (c) c->close();
  c.reset();
}

}  // namespace kestrel::links
