// The server's half of one conversation on the local DDE line protocol
// (docs/dde-protocol.md), without the socket: what a client's byte stream asks
// of the topics a service publishes, and the lines that answer it. The first
// line names the topic; every later line is one transaction, answered with one
// reply in the order the lines came, and hot-link values (DATA) go out in
// between. A line that breaks the protocol is answered with the reason and ends
// the conversation.
//
// The transport feeds it the client's bytes, has it carry out one line at a
// time and sends what it gives back. The topic's provider is asked through the
// deliverer, so its code runs as one event of the program; that code may
// publish values (notify), withdraw the topic or end this conversation (close,
// never by destroying it) before the call returns, and the line's reply then
// goes by what it left.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde.hpp"

namespace kestrel::platform {

// The topics a service publishes, by folded name.
using DdeTopics = std::map<std::string, DdeProvider*>;

class DdeServerConversation {
 public:
  // `topics` are the service's own, which outlive the conversation.
  DdeServerConversation(const DdeTopics& topics, DdeDeliver deliver);
  DdeServerConversation(const DdeServerConversation&) = delete;
  DdeServerConversation& operator=(const DdeServerConversation&) = delete;

  // Bytes from the client, as they came; lines may be cut anywhere. At most
  // room() bytes at a time, so that no more than a line's worth is held.
  void received(std::string_view bytes);
  // How many more bytes it holds: the unfinished line and its line feed fit.
  std::size_t room() const;
  // A complete line is held and not yet carried out.
  bool has_line() const;
  // It takes a line now: it has not ended, and no poke waits for its answer.
  bool ready() const;
  // Carries out the next complete line, its answer going to the output. False
  // when none was carried out: no complete line yet, not ready, or the held
  // bytes can no longer become a line the protocol allows (which ends it).
  bool next();

  // Connected on this topic (a folded name).
  bool is_on(const std::string& topic) const;
  // An item of its topic changed: a hot link on it sends the value.
  void notify(const std::string& item, const std::string& value);

  // What to send the client since the last take.
  std::string take_output();
  // The conversation is over; the transport sends the output and closes.
  bool ended() const { return ended_; }
  // The transport ends it (the client went, the topic was withdrawn, the client
  // stopped reading): nothing more is carried out or sent.
  void close() { ended_ = true; }

  // Runs when a poke's answer has gone to the output: inside next() when the
  // poke set nothing in motion, otherwise later, once what it set in motion is
  // done. The conversation is ready for the client's next line again.
  std::function<void()> on_settled;

 private:
  void carry_out(const std::vector<std::string>& fields);
  void connect(const std::vector<std::string>& fields);
  void request(DdeProvider& provider, const std::string& item);
  void advise(DdeProvider& provider, const std::string& item);
  void unadvise(const std::string& item);
  void poke(DdeProvider& provider, const std::string& item, const std::string& value);
  std::optional<std::string> value_of(DdeProvider& provider, const std::string& item);
  void answer_when_settled(DdeProvider& provider, std::string reply);
  void ask(const std::function<void()>& call);
  void send(const std::string& line);
  void broken(const std::string& code, const std::string& subject);
  void line_too_long();

  const DdeTopics& topics_;
  DdeDeliver deliver_;
  std::string in_;
  std::size_t start_ = 0;  // where the first line not carried out begins in in_
  std::string out_;
  bool connected_ = false;
  std::string topic_;                           // folded, once connected
  std::map<std::string, std::string> advised_;  // folded item -> the client's spelling
  bool waiting_ = false;                        // a poke's answer waits for what it set in motion
  bool ended_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for a poke settled later
};

}  // namespace kestrel::platform
