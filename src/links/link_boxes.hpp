// The client side of the tracking programs' links as the diagnostic window's
// boxes hold them: each box stores the application, topic and item it mirrors
// and how its link is open. A delivered value becomes the box's text, so a
// value that differs raises the box's change event, one delivery at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kestrel.hpp"

namespace kestrel::links {

// How a link reports that it broke: the peer is gone, refused an item or a poke.
using LinkFailure = std::function<void(const std::string& reason)>;

// The conversation with the application and topic of `box`; null, with the
// reason in `error`, when there is no DDE client or the peer cannot be reached.
// When the peer ends the conversation later, `failed` runs with the reason.
std::unique_ptr<platform::DdeConversation> open_conversation(app::Kestrel& k,
                                                             const ui::Control& box,
                                                             LinkFailure failed,
                                                             std::string& error);
// Automatic link: the item's value now and every change go into the box.
void open_hot_link(platform::DdeConversation& c, ui::Control& box, LinkFailure failed);
// Manual link: the box is filled only when asked (request_link).
void open_manual_link(ui::Control& box);
// One manual-link refresh: the item's present value into the box.
void request_link(platform::DdeConversation& c, ui::Control& box, LinkFailure failed);
// Ends the conversation and sets every box's link back to none.
void close_links(std::unique_ptr<platform::DdeConversation>& c,
                 const std::vector<ui::Control*>& boxes);

}  // namespace kestrel::links
