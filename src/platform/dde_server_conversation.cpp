#include "platform/dde_server_conversation.hpp"

#include <utility>

#include "platform/dde_wire.hpp"

namespace kestrel::platform {

DdeServerConversation::DdeServerConversation(const DdeTopics& topics, DdeDeliver deliver)
    : topics_(topics), deliver_(std::move(deliver)) {}

void DdeServerConversation::received(std::string_view bytes) {
  in_.erase(0, start_);
  start_ = 0;
  in_.append(bytes);
}

std::size_t DdeServerConversation::room() const {
  const std::size_t held = in_.size() - start_;
  return held > dde_wire::max_line ? 0 : dde_wire::max_line + 1 - held;
}

bool DdeServerConversation::has_line() const { return in_.find('\n', start_) != std::string::npos; }

bool DdeServerConversation::ready() const { return !ended_ && !waiting_; }

bool DdeServerConversation::next() {
  if (!ready()) return false;
  const std::size_t lf = in_.find('\n', start_);
  if (lf == std::string::npos) {
    // A line can never grow into one the protocol allows.
    if (in_.size() - start_ >= dde_wire::max_line) line_too_long();
    return false;
  }
  if (lf + 1 - start_ > dde_wire::max_line) {
    line_too_long();
    return false;
  }
  std::optional<std::vector<std::string>> fields =
      dde_wire::split(std::string_view(in_).substr(start_, lf - start_));
  start_ = lf + 1;
  if (!fields) {
    broken("malformed", "bad field");
    return false;
  }
  carry_out(*fields);
  return true;
}

bool DdeServerConversation::is_on(const std::string& topic) const {
  return connected_ && topic_ == topic;
}

void DdeServerConversation::notify(const std::string& item, const std::string& value) {
  auto link = advised_.find(dde_folded(item));
  if (link == advised_.end()) return;
  std::string line = dde_wire::line({"DATA", link->second, value});
  // A value too long for one line is not sent; the link stays.
  if (line.size() <= dde_wire::max_line) send(line);
}

std::string DdeServerConversation::take_output() { return std::exchange(out_, {}); }

void DdeServerConversation::carry_out(const std::vector<std::string>& f) {
  if (!connected_) return connect(f);
  auto t = topics_.find(topic_);
  if (t == topics_.end()) {
    close();  // the topic is gone: nothing is left to answer for
    return;
  }
  DdeProvider& provider = *t->second;
  const std::string& what = f[0];
  if (what == "REQUEST" && f.size() == 2) return request(provider, f[1]);
  if (what == "ADVISE" && f.size() == 2) return advise(provider, f[1]);
  if (what == "UNADVISE" && f.size() == 2) return unadvise(f[1]);
  if (what == "POKE" && f.size() == 3) return poke(provider, f[1], f[2]);
  if (what == "CONNECT") return broken("malformed", "already connected");
  broken("malformed", "unknown command or wrong number of fields: " + what);
}

void DdeServerConversation::connect(const std::vector<std::string>& f) {
  if (f[0] != "CONNECT" || f.size() != 2) return broken("malformed", "CONNECT must come first");
  auto t = topics_.find(dde_folded(f[1]));
  if (t == topics_.end()) return broken("unknown-topic", f[1]);
  connected_ = true;
  topic_ = t->first;
  send(dde_wire::line({"OK", "CONNECT", f[1]}));
}

void DdeServerConversation::request(DdeProvider& provider, const std::string& item) {
  std::optional<std::string> v = value_of(provider, item);
  if (!v) return;
  std::string line = dde_wire::line({"VALUE", item, *v});
  if (line.size() > dde_wire::max_line)
    return send(dde_wire::line({"ERROR", "value-too-long", item}));
  send(line);
}

void DdeServerConversation::advise(DdeProvider& provider, const std::string& item) {
  std::optional<std::string> v = value_of(provider, item);
  if (!v) return;
  advised_[dde_folded(item)] = item;
  send(dde_wire::line({"OK", "ADVISE", item}));
  std::string line = dde_wire::line({"DATA", item, *v});
  if (line.size() <= dde_wire::max_line) send(line);
}

void DdeServerConversation::unadvise(const std::string& item) {
  advised_.erase(dde_folded(item));
  send(dde_wire::line({"OK", "UNADVISE", item}));
}

void DdeServerConversation::poke(DdeProvider& provider, const std::string& item,
                                 const std::string& value) {
  bool known = false;
  ask([&] { known = provider.poke(item, value); });
  if (ended_) return;
  if (!known) return send(dde_wire::line({"ERROR", "unknown-item", item}));
  answer_when_settled(provider, dde_wire::line({"OK", "POKE", item}));
}

// The item's value, asked of the program; nothing when the item is unknown (the
// client is told) or the program ended the conversation meanwhile.
std::optional<std::string> DdeServerConversation::value_of(DdeProvider& provider,
                                                           const std::string& item) {
  std::optional<std::string> v;
  ask([&] { v = provider.request(item); });
  if (ended_) return std::nullopt;
  if (!v) send(dde_wire::line({"ERROR", "unknown-item", item}));
  return v;
}

// A poke is answered once what it set in motion is done; the client's next
// line waits until then.
void DdeServerConversation::answer_when_settled(DdeProvider& provider, std::string reply) {
  waiting_ = true;
  std::weak_ptr<bool> alive = alive_;
  // Only a note of what to do later: no call into the program of its own.
  provider.when_settled([this, alive, reply = std::move(reply)] {
    if (alive.expired() || ended_) return;
    waiting_ = false;
    send(reply);
    if (auto settled = on_settled) settled();
  });
}

// The provider runs the program's own code, which may end this conversation or
// withdraw its topic; the callers look at ended_ afterwards.
void DdeServerConversation::ask(const std::function<void()>& call) {
  if (deliver_)
    deliver_(call);
  else
    call();
}

void DdeServerConversation::send(const std::string& line) {
  if (!ended_) out_ += line;
}

// A broken rule: say which, then end the conversation.
void DdeServerConversation::broken(const std::string& code, const std::string& subject) {
  send(dde_wire::line({"ERROR", code, subject}));
  close();
}

void DdeServerConversation::line_too_long() {
  broken("line-too-long", std::to_string(dde_wire::max_line));
}

}  // namespace kestrel::platform
