// The client's half of a conversation on the local DDE line protocol
// (docs/dde-protocol.md), without the socket: the lines a client sends for its
// transactions, and what the server's byte stream means for them. The server
// answers every transaction with one reply, in order, and sends hot-link DATA
// lines in between; this class matches each reply to the oldest transaction
// waiting, each DATA line to its hot link, and says when the server broke the
// protocol.
//
// It runs nothing itself: each line read gives one Step, whose callback the
// transport runs. A callback may end the conversation or start new
// transactions before the next line is looked at, and the next line is then
// read against what it left.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde.hpp"

namespace kestrel::platform {

class DdeClientStream {
 public:
  enum class Kind { Connect, Request, Advise, Unadvise, Poke };
  static const char* word(Kind kind);

  // `application` names the server in the reasons given for a broken stream.
  explicit DdeClientStream(std::string application);

  // The line that carries out a transaction, its reply now awaited; nothing
  // when the line would be longer than the protocol allows (nothing is then
  // awaited). For Connect the item is the topic; for Poke `value` is the new
  // value; the callback gets the reply (Advise: every value of the hot link).
  // Unadvising stops the hot link at once, whatever the line's length.
  std::optional<std::string> start(Kind kind, const std::string& item, const std::string& value,
                                   DdeCallback callback);

  // Bytes from the server, as they came; lines may be cut anywhere.
  void received(std::string_view bytes);

  // What one line from the server means.
  struct Step {
    DdeCallback callback;  // to run with `reply`; empty when the line asks nothing of the program
    DdeReply reply;
    std::string broken;  // set: the server broke the conversation, which ends for this reason
  };
  // The next complete line, read; nothing when none is complete yet. After a
  // broken step, nothing more is read.
  std::optional<Step> next();

  // The conversation ends: nothing more is awaited, hot links stop, and the
  // requests and pokes still waiting are returned so that each can be failed.
  std::vector<DdeCallback> abandon();

  // Bytes held that are not yet read as a line.
  std::size_t buffered() const { return in_.size() - start_; }

 private:
  struct Pending {
    Kind kind;
    std::string item;
    DdeCallback callback;
  };

  std::optional<std::string_view> take_line();
  Step read(const std::vector<std::string>& fields);
  Step answer(const std::string& what, const std::vector<std::string>& fields);
  Step broken(std::string reason);
  Step unexpected(const std::string& what);

  std::string application_;
  std::string in_;
  std::size_t start_ = 0;  // where the first unread line begins in in_
  std::deque<Pending> pending_;
  std::map<std::string, DdeCallback> links_;  // by folded item name
  bool broken_ = false;
};

}  // namespace kestrel::platform
