// What a DDE server makes of a client's byte stream: a WinOrbit-like service
// publishes "trackinginfo" from a table of items, and each case is everything
// one client sends, read in the pieces the transport would hand over.
#include "platform/dde_server_conversation.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dde_wire.hpp"

namespace kestrel::platform {
namespace {

// A table whose pokes, once `later` is set, are answered only when the test says
// what they set in motion is done.
class SettlingTable : public DdeItemTable {
 public:
  void when_settled(std::function<void()> done) override {
    if (later)
      unsettled.push_back(std::move(done));
    else
      done();
  }
  bool later = false;
  std::vector<std::function<void()>> unsettled;
};

struct Served : DdePublication {
  Served() {
    items.set("dopplerhertz", "-1200");
    items.set("satellitename", "AO-07");
    items.publication = this;
    topics["trackinginfo"] = &items;
    talk.on_settled = [this] { ++settled; };
  }
  // The table's changes go to the conversation, as the transport passes them on.
  void notify(const std::string& item, const std::string& value) override {
    talk.notify(item, value);
  }
  // Hands the client's bytes over as the transport reads a socket, in pieces of
  // at most `piece` and of no more than the conversation takes, whenever it has
  // no complete line; carries out every line; returns what it answered.
  std::string feed(const std::string& bytes, std::size_t piece = std::string::npos) {
    std::size_t at = 0;
    while (talk.ready()) {
      if (talk.next()) continue;
      if (!talk.ready() || at == bytes.size() || talk.room() == 0) break;
      const std::size_t n = std::min({piece, talk.room(), bytes.size() - at});
      talk.received(std::string_view(bytes).substr(at, n));
      at += n;
    }
    return talk.take_output();
  }

  SettlingTable items;
  DdeTopics topics;
  DdeServerConversation talk{topics, {}};
  int settled = 0;
};

const std::string connect = "CONNECT trackinginfo\n";
const std::string connected = "OK CONNECT trackinginfo\n";

TEST(DdeServerConversation, EachClientStreamIsAnsweredAsTheProtocolSays) {
  const std::string poke = "POKE satellitename ";
  const std::string longest(dde_wire::max_line - poke.size() - 1, 'x');
  struct Case {
    const char* what;
    std::string stream;
    std::string answer;
  } cases[] = {
      {"every transaction answered in order, the advised value right after its OK",
       connect + "REQUEST satellitename\nADVISE DopplerHertz\nREQUEST nonesuch\n"
                 "UNADVISE dopplerhertz\n",
       connected + "VALUE satellitename AO-07\nOK ADVISE DopplerHertz\n"
                   "DATA DopplerHertz -1200\nERROR unknown-item nonesuch\n"
                   "OK UNADVISE dopplerhertz\n"},
      {"a hot link's value the poke brought goes out before the poke's answer",
       connect + "ADVISE dopplerhertz\nPOKE DOPPLERHERTZ -1150\n",
       connected + "OK ADVISE dopplerhertz\nDATA dopplerhertz -1200\n"
                   "DATA dopplerhertz -1150\nOK POKE DOPPLERHERTZ\n"},
      {"escapes cut anywhere arrive byte for byte",
       connect + "POKE satellitename SO-50%20%0d%0A\nREQUEST satellitename\n",
       connected + "OK POKE satellitename\nVALUE satellitename SO-50%20%0D%0A\n"},
      {"an unfinished line waits", connect + "REQUEST satellitename", connected},
      {"CONNECT must come first", "REQUEST satellitename\n" + connect,
       "ERROR malformed CONNECT%20must%20come%20first\n"},
      {"an unknown topic", "CONNECT tracking\n", "ERROR unknown-topic tracking\n"},
      {"nothing after a closing error is read", connect + "HELLO\nREQUEST satellitename\n",
       connected +
           "ERROR malformed unknown%20command%20or%20wrong%20number%20of%20fields:%20HELLO\n"},
      {"an empty line", connect + "\n",
       connected + "ERROR malformed unknown%20command%20or%20wrong%20number%20of%20fields:%20\n"},
      {"a CR before the LF", connect + "REQUEST satellitename\r\n",
       connected + "ERROR malformed bad%20field\n"},
      {"a line of the longest length", connect + poke + longest + "\n",
       connected + "OK POKE satellitename\n"},
      {"a line one byte longer", connect + poke + "y" + longest + "\nREQUEST satellitename\n",
       connected + "ERROR line-too-long 65536\n"},
      {"as many bytes without a line feed", connect + poke + "y" + longest,
       connected + "ERROR line-too-long 65536\n"},
      {"a long line not finished yet", connect + poke + longest, connected},
  };
  for (const Case& k : cases) {
    for (std::size_t piece : {std::string::npos, std::size_t{1}, std::size_t{7}}) {
      if (piece == 1 && k.stream.size() > 1000) continue;  // the long ones in whole and in 7s
      Served s;
      EXPECT_EQ(s.feed(k.stream, piece), k.answer) << k.what << ", in pieces of " << piece;
    }
  }
}

TEST(DdeServerConversation, APokeIsAnsweredOnceSettledAndTheNextLineWaitsForIt) {
  Served s;
  s.items.later = true;
  EXPECT_EQ(s.feed(connect + "POKE satellitename RS-44\nREQUEST satellitename\n"), connected);
  EXPECT_FALSE(s.talk.ready());
  EXPECT_FALSE(s.talk.next()) << "the request waits for the poke's answer";
  ASSERT_EQ(s.items.unsettled.size(), 1u);
  EXPECT_EQ(s.settled, 0);

  s.items.unsettled[0]();
  EXPECT_EQ(s.settled, 1);
  EXPECT_EQ(s.talk.take_output(), "OK POKE satellitename\n");
  EXPECT_EQ(s.feed(""), "VALUE satellitename RS-44\n");
}

TEST(DdeServerConversation, APokeSettledAfterTheEndIsAnsweredNowhere) {
  Served s;
  s.items.later = true;
  EXPECT_EQ(s.feed(connect + "POKE satellitename RS-44\n"), connected);
  s.talk.close();
  s.items.unsettled.at(0)();
  EXPECT_EQ(s.settled, 0);
  EXPECT_EQ(s.talk.take_output(), "");

  std::function<void()> late;
  {
    Served gone;
    gone.items.later = true;
    gone.feed(connect + "POKE satellitename RS-44\n");
    late = gone.items.unsettled.at(0);
  }
  late();  // the conversation is gone: nothing is touched
}

TEST(DdeServerConversation, TheProgramMayEndTheConversationInsideItsOwnCall) {
  Served s;
  s.items.later = true;
  s.items.on_poke = [&s](const std::string&, const std::string&) { s.talk.close(); };
  EXPECT_EQ(s.feed(connect + "POKE satellitename RS-44\nREQUEST satellitename\n"), connected);
  EXPECT_TRUE(s.talk.ended());
  EXPECT_TRUE(s.items.unsettled.empty()) << "no answer is waited for";
  EXPECT_EQ(*s.items.request("satellitename"), "RS-44");
}

}  // namespace
}  // namespace kestrel::platform
