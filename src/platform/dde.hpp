// Dynamic Data Exchange as the tracking programs speak it: applications by
// service name, conversations by topic, items by name. A hot link (advise)
// delivers an item's value at once and then every change; a manual link
// (request) fetches the value when asked; a poke hands the server a new value,
// which the server treats as that item's change.
//
// Everything runs on the UI thread. Answers come through callbacks, which a
// backend may run before the call returns (an in-memory peer) or later from the
// event loop (a socket); callers must work either way. Names (service, topic,
// item) match without regard to case, as they do on Windows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::platform {

// The answer to one transaction.
struct DdeReply {
  std::string value;  // request and advise: the item's text
  std::string error;  // empty on success, otherwise why it failed
  bool ok() const { return error.empty(); }
};
using DdeCallback = std::function<void(const DdeReply&)>;

// Runs a call into the program (a callback, a provider's answer) as one event
// of the program, e.g. through the view's dispatcher so the windows redraw
// afterwards. It must run the call before it returns. Empty: called directly.
using DdeDeliver = std::function<void(const std::function<void()>&)>;

bool dde_same_name(std::string_view a, std::string_view b);
// The name with A-Z made lower case, for looking names up without regard to case.
std::string dde_folded(std::string_view name);

// One conversation with a server application on one topic. Dropping it closes it.
class DdeConversation {
 public:
  virtual ~DdeConversation() = default;
  // Hot link: on_data runs with the item's current value and then with every new
  // value, one call per change, in order. Advising an item again replaces the
  // callback. An item the server does not know ends the link with one failed reply.
  virtual void advise(const std::string& item, DdeCallback on_data) = 0;
  virtual void unadvise(const std::string& item) = 0;
  // Manual link: the item's value once.
  virtual void request(const std::string& item, DdeCallback on_reply) = 0;
  virtual void poke(const std::string& item, const std::string& value,
                    DdeCallback on_done = {}) = 0;
  // Ends the conversation; none of its callbacks runs afterwards, on_closed neither.
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // Raised once when the server ends the conversation: it went away, refused the
  // topic or broke the protocol. Transactions still waiting fail first, each with
  // the same reason; hot links just stop.
  std::function<void(const std::string& reason)> on_closed;
};

class DdeClient {
 public:
  virtual ~DdeClient() = default;
  // Null, with the reason in `error`, when the application is not running or
  // cannot be reached safely. A topic the server does not publish is refused here
  // when the backend can tell at once, otherwise through on_closed.
  virtual std::unique_ptr<DdeConversation> connect(const std::string& application,
                                                   const std::string& topic,
                                                   std::string& error) = 0;
};

// What one served topic publishes; asked on the UI thread for each transaction.
class DdeProvider {
 public:
  virtual ~DdeProvider() = default;
  // The item's current value; nothing when the topic has no such item.
  virtual std::optional<std::string> request(const std::string& item) = 0;
  // A client's new value for the item; false when there is no such item.
  virtual bool poke(const std::string& item, const std::string& value) = 0;
  // Runs `done` once what the last poke set in motion has finished (the frames
  // it queued for the radio have left), so its client is answered then; at
  // once when nothing is under way.
  virtual void when_settled(std::function<void()> done) { done(); }
};

// A topic this program publishes. Dropping it withdraws the topic and ends the
// conversations on it.
class DdePublication {
 public:
  virtual ~DdePublication() = default;
  // The item changed: every client holding a hot link on it receives the value.
  virtual void notify(const std::string& item, const std::string& value) = 0;
};

class DdeServer {
 public:
  virtual ~DdeServer() = default;
  // Publishes `topic` under the application name `service`. Null, with the reason
  // in `error`, when the name cannot be taken: another program serves it, or the
  // place it would live in belongs to someone else.
  virtual std::unique_ptr<DdePublication> serve(const std::string& service,
                                                const std::string& topic, DdeProvider& provider,
                                                std::string& error) = 0;
};

// A provider over a plain table of items, for a program that stands in for a
// tracking program. A poke changes the item like set() does; items are only
// made by set().
class DdeItemTable : public DdeProvider {
 public:
  // Adds or changes an item; every value set goes to the hot links, even an
  // unchanged one (the client decides what a change is).
  void set(const std::string& item, std::string value);
  std::optional<std::string> request(const std::string& item) override;
  bool poke(const std::string& item, const std::string& value) override;

  // Where changes are pushed; set it once the table is served.
  DdePublication* publication = nullptr;
  // Every poke a client made, after the table took it.
  std::function<void(const std::string& item, const std::string& value)> on_poke;

 private:
  std::string* find(const std::string& item);
  std::vector<std::pair<std::string, std::string>> items_;
};

}  // namespace kestrel::platform
