#include "platform/dde_client_stream.hpp"

#include "platform/dde_wire.hpp"

namespace kestrel::platform {

namespace {

// "unknown-item" "x" -> "unknown item x"
std::string describe_error(const std::string& code, const std::string& subject) {
  std::string text = code;
  for (char& c : text)
    if (c == '-') c = ' ';
  return subject.empty() ? text : text + " " + subject;
}

// The errors that fail one transaction; every other one ends the conversation.
bool is_fatal(const std::string& code) {
  return code != "unknown-item" && code != "value-too-long";
}

}  // namespace

const char* DdeClientStream::word(Kind kind) {
  switch (kind) {
    case Kind::Connect:
      return "CONNECT";
    case Kind::Request:
      return "REQUEST";
    case Kind::Advise:
      return "ADVISE";
    case Kind::Unadvise:
      return "UNADVISE";
    case Kind::Poke:
      return "POKE";
  }
  return "";
}

DdeClientStream::DdeClientStream(std::string application) : application_(std::move(application)) {}

std::optional<std::string> DdeClientStream::start(Kind kind, const std::string& item,
                                                  const std::string& value, DdeCallback callback) {
  if (kind == Kind::Unadvise) links_.erase(dde_folded(item));
  std::string line = kind == Kind::Poke ? dde_wire::line({word(kind), item, value})
                                        : dde_wire::line({word(kind), item});
  if (line.size() > dde_wire::max_line) return std::nullopt;
  if (kind == Kind::Advise) links_[dde_folded(item)] = callback;
  pending_.push_back(Pending{kind, item, std::move(callback)});
  return line;
}

void DdeClientStream::received(std::string_view bytes) {
  if (!broken_) in_.append(bytes);
}

std::optional<DdeClientStream::Step> DdeClientStream::next() {
  if (broken_) return std::nullopt;
  const std::size_t lf = in_.find('\n', start_);
  if (lf == std::string::npos) {
    in_.erase(0, start_);
    start_ = 0;
    // A line can never grow into one the protocol allows.
    if (in_.size() >= dde_wire::max_line) return broken("line too long from " + application_);
    return std::nullopt;
  }
  if (lf + 1 - start_ > dde_wire::max_line) return broken("line too long from " + application_);
  std::optional<std::vector<std::string>> fields =
      dde_wire::split(std::string_view(in_).substr(start_, lf - start_));
  start_ = lf + 1;
  if (!fields) return broken("malformed line from " + application_);
  return read(*fields);
}

std::vector<DdeCallback> DdeClientStream::abandon() {
  std::vector<DdeCallback> waiting;
  for (Pending& p : pending_)
    if ((p.kind == Kind::Request || p.kind == Kind::Poke) && p.callback)
      waiting.push_back(std::move(p.callback));
  pending_.clear();
  links_.clear();
  in_.clear();
  start_ = 0;
  broken_ = true;
  return waiting;
}

// Every line from a server has three fields: DATA item value, VALUE item value,
// OK command subject, ERROR code subject.
DdeClientStream::Step DdeClientStream::read(const std::vector<std::string>& f) {
  const std::string& what = f[0];
  if (f.size() != 3) return unexpected(what);
  if (what == "DATA") {
    // A value for an item with no hot link (it was unadvised while the value
    // was on its way) is nobody's to take.
    auto link = links_.find(dde_folded(f[1]));
    if (link == links_.end()) return {};
    return Step{link->second, DdeReply{f[2], ""}, ""};
  }
  if (what == "ERROR" && is_fatal(f[1])) return broken(describe_error(f[1], f[2]));
  return answer(what, f);
}

// Every reply but DATA answers the oldest transaction waiting and names its item.
DdeClientStream::Step DdeClientStream::answer(const std::string& what,
                                              const std::vector<std::string>& f) {
  const std::string& subject = what == "VALUE" ? f[1] : f[2];
  if ((what != "OK" && what != "VALUE" && what != "ERROR") || pending_.empty() ||
      pending_.front().item != subject)
    return unexpected(what);
  Pending p = std::move(pending_.front());
  pending_.pop_front();
  if (what == "ERROR") {
    if (p.kind == Kind::Advise) links_.erase(dde_folded(p.item));
    return Step{std::move(p.callback), DdeReply{"", describe_error(f[1], f[2])}, ""};
  }
  if (what == "OK" && f[1] == word(p.kind) && p.kind != Kind::Request) {
    // Connect, advise and unadvise have nothing to hand over; an advise's
    // value follows as DATA.
    if (p.kind != Kind::Poke) return {};
    return Step{std::move(p.callback), DdeReply{}, ""};
  }
  if (what == "VALUE" && p.kind == Kind::Request)
    return Step{std::move(p.callback), DdeReply{f[2], ""}, ""};
  return unexpected(what);
}

DdeClientStream::Step DdeClientStream::broken(std::string reason) {
  broken_ = true;
  return Step{{}, {}, std::move(reason)};
}

DdeClientStream::Step DdeClientStream::unexpected(const std::string& what) {
  return broken("unexpected reply from " + application_ + ": " +
                (what.empty() ? std::string("an empty line") : what));
}

}  // namespace kestrel::platform
