// What a DDE client makes of a server's byte stream: a WinOrbit-like server has
// been asked to connect, to advise doppler, for the satellite name and to take
// a mode poke, and answers with the bytes of each case.
#include "platform/dde_client_stream.hpp"

#include <gtest/gtest.h>

#include "platform/dde_wire.hpp"

namespace kestrel::platform {
namespace {

using Kind = DdeClientStream::Kind;

// The replies to the connect and the advise, which every case begins with.
const std::string head = "OK CONNECT trackinginfo\nOK ADVISE dopplerhertz\n";

// A client stream with four transactions already sent, in the order connect, advise, request,
// poke. Replies are matched against the oldest one waiting, so the streams fed in must answer in
// that order. The callbacks hold this object's address, so it must stay where it was built.
struct Conversation {
  Conversation() {
    lines.push_back(*stream.start(Kind::Connect, "trackinginfo", "", {}));
    lines.push_back(*stream.start(Kind::Advise, "dopplerhertz", "", record("doppler")));
    lines.push_back(*stream.start(Kind::Request, "satellitename", "", record("name")));
    lines.push_back(*stream.start(Kind::Poke, "modeinfo", "U/V mode", record("poke")));
  }
  // Turns a reply into one line of text under a label. A poke that succeeds carries no value and
  // so reads "poke = ", with nothing after the equals sign.
  DdeCallback record(std::string who) {
    return [this, who](const DdeReply& r) {
      events.push_back(who + (r.ok() ? " = " + r.value : " failed: " + r.error));
    };
  }
  // Feeds the bytes in pieces of `piece` and carries out every step read, as
  // the transport does, stopping at a broken one.
  void feed(const std::string& bytes, std::size_t piece = std::string::npos) {
    // With the default piece, substr takes everything and adding npos to 0 ends the loop after one
    // round.
    for (std::size_t at = 0; at < bytes.size() && !broken; at += piece) {
      stream.received(std::string_view(bytes).substr(at, piece));
      // One piece may complete several lines or none, so steps are drained until next() has
      // nothing more before further bytes go in.
      while (std::optional<DdeClientStream::Step> step = stream.next()) {
        if (!step->broken.empty()) {
          events.push_back("broken: " + step->broken);
          broken = true;
          break;
        }
        // The connect was started with an empty callback, so a step may have nothing to call.
        if (step->callback) step->callback(step->reply);
      }
    }
  }

  DdeClientStream stream{"winorbit"};
  std::vector<std::string> lines;
  std::vector<std::string> events;
  bool broken = false;
};

// The space inside the poked value goes out as %20, since a bare space separates fields and would
// make the line one field too long.
TEST(DdeClientStream, TransactionsGoOutAsEscapedLines) {
  Conversation c;
  EXPECT_EQ(c.lines, (std::vector<std::string>{"CONNECT trackinginfo\n", "ADVISE dopplerhertz\n",
                                               "REQUEST satellitename\n",
                                               "POKE modeinfo U/V%20mode\n"}));
}

// DATA lines may come between replies without using up a waiting transaction, while VALUE, OK and
// ERROR must fit the oldest one. An error for one item fails just that transaction, but an error
// in answer to the connect ends the conversation.
TEST(DdeClientStream, EachServerStreamMeansWhatTheProtocolSays) {
  // The limit counts the line feed. The fixed part, "DATA dopplerhertz " plus the line feed, is 19
  // bytes, so max_line - 19 sevens make a line of exactly max_line bytes. One more seven is too
  // long even if the line feed has not come yet, as the buffer then holds max_line bytes with no
  // end in sight; without that extra seven it holds one less and simply waits.
  const std::string at_limit(dde_wire::max_line - std::string("DATA dopplerhertz \n").size(), '7');
  struct Case {
    const char* what;
    std::string stream;
    std::vector<std::string> events;
  } cases[] = {
      {"every reply in order, hot-link values in between",
       head + "DATA dopplerhertz -1200\nVALUE satellitename AO-07\nDATA dopplerhertz -1150\n"
              "OK POKE modeinfo\n",
       {"doppler = -1200", "name = AO-07", "doppler = -1150", "poke = "}},
      {"escaped values arrive byte for byte",
       head + "DATA dopplerhertz %20-1200%25\nVALUE satellitename SO-50%0D%0A\n"
              "DATA dopplerhertz \n",
       {"doppler =  -1200%", "name = SO-50\r\n", "doppler = "}},
      {"lower-case escapes and an item spelled in another case",
       head + "DATA DopplerHertz %2d5\n", {"doppler = -5"}},
      {"a value for an item not advised is passed over",
       head + "DATA elevationdegrees 12\nVALUE satellitename AO-07\n", {"name = AO-07"}},
      {"an unknown item fails that transaction only",
       head + "ERROR unknown-item satellitename\nOK POKE modeinfo\n",
       {"name failed: unknown item satellitename", "poke = "}},
      {"an advise refused stops its hot link",
       "OK CONNECT trackinginfo\nERROR unknown-item dopplerhertz\nDATA dopplerhertz 9\n"
       "VALUE satellitename AO-07\n",
       {"doppler failed: unknown item dopplerhertz", "name = AO-07"}},
      {"a value too long for the server fails the request",
       head + "ERROR value-too-long satellitename\n",
       {"name failed: value too long satellitename"}},
      {"a closing error ends the conversation with its reason",
       "ERROR unknown-topic trackinginfo\n", {"broken: unknown topic trackinginfo"}},
      {"a reply with no transaction waiting",
       head + "VALUE satellitename AO-07\nOK POKE modeinfo\nVALUE satellitename AO-07\n",
       {"name = AO-07", "poke = ", "broken: unexpected reply from winorbit: VALUE"}},
      {"a reply naming another item than the oldest waiting",
       "OK CONNECT trackinginfo\nVALUE satellitename AO-07\n",
       {"broken: unexpected reply from winorbit: VALUE"}},
      {"a reply of the wrong kind for the transaction",
       "OK CONNECT trackinginfo\nOK POKE dopplerhertz\n",
       {"broken: unexpected reply from winorbit: OK"}},
      {"a value in answer to an advise", "OK CONNECT trackinginfo\nVALUE dopplerhertz 5\n",
       {"broken: unexpected reply from winorbit: VALUE"}},
      {"an unknown reply word", head + "HELLO satellitename AO-07\n",
       {"broken: unexpected reply from winorbit: HELLO"}},
      {"too few fields", "OK CONNECT\n", {"broken: unexpected reply from winorbit: OK"}},
      {"too many fields", head + "DATA dopplerhertz 1 2\n",
       {"broken: unexpected reply from winorbit: DATA"}},
      {"a CR before the LF", head + "DATA dopplerhertz 5\r\n",
       {"broken: malformed line from winorbit"}},
      {"a broken escape", head + "DATA dopplerhertz %4\n", {"broken: malformed line from winorbit"}},
      {"an empty line", head + "\n", {"broken: unexpected reply from winorbit: an empty line"}},
      {"nothing after a broken line is read",
       head + "DATA dopplerhertz 1\nDATA dopplerhertz 2 3\nDATA dopplerhertz 4\n",
       {"doppler = 1", "broken: unexpected reply from winorbit: DATA"}},
      {"a line of the longest length", head + "DATA dopplerhertz " + at_limit + "\n",
       {"doppler = " + at_limit}},
      {"a line one byte longer", head + "DATA dopplerhertz 7" + at_limit + "\n",
       {"broken: line too long from winorbit"}},
      {"as many bytes without a line feed",
       head + "DATA dopplerhertz 7" + at_limit, {"broken: line too long from winorbit"}},
      {"a line not finished yet", head + "DATA dopplerhertz " + at_limit, {}},
  };
  for (const Case& k : cases) {
    // The events must not depend on where the transport cuts the bytes. Single bytes split every
    // line and escape at every place, and sevens put the cuts at shifting places.
    for (std::size_t piece : {std::string::npos, std::size_t{1}, std::size_t{7}}) {
      if (piece == 1 && k.stream.size() > 1000) continue;  // the long ones in whole and in 7s
      Conversation c;
      c.feed(k.stream, piece);
      EXPECT_EQ(c.events, k.events) << k.what << ", in pieces of " << piece;
    }
  }
}

// Lines already read leave the buffer, so only the 22 bytes of the unfinished VALUE line remain
// after the first feed. The second feed completes it, and the value arrives joined as AO-07.
TEST(DdeClientStream, WhatTheBufferHoldsIsOnlyTheUnfinishedLine) {
  Conversation c;
  c.feed(head + "VALUE satellitename AO");
  EXPECT_EQ(c.stream.buffered(), std::string("VALUE satellitename AO").size());
  c.feed("-07\n");
  EXPECT_EQ(c.stream.buffered(), 0u);
  EXPECT_EQ(c.events, (std::vector<std::string>{"name = AO-07"}));
}

// The hot link ends as soon as the unadvise is started, not when the server confirms it: the value
// 2 sent before the confirmation is dropped like the 3 after it. The confirmation comes last
// because the request and the poke were waiting first. The item is spelled in another case than in
// the advise and must still match.
TEST(DdeClientStream, UnadvisingStopsTheValuesAlreadyOnTheirWay) {
  Conversation c;
  c.feed(head + "DATA dopplerhertz 1\n");
  ASSERT_EQ(*c.stream.start(Kind::Unadvise, "DopplerHertz", "", {}), "UNADVISE DopplerHertz\n");
  c.feed("DATA dopplerhertz 2\nVALUE satellitename AO-07\nOK POKE modeinfo\n"
         "OK UNADVISE DopplerHertz\nDATA dopplerhertz 3\n");
  EXPECT_EQ(c.events, (std::vector<std::string>{"doppler = 1", "name = AO-07", "poke = "}));
  EXPECT_FALSE(c.broken);
}

// An item of max_line characters cannot fit once the command word is added, so start gives back no
// line. It must then leave no waiting transaction and no hot link behind; otherwise the final
// VALUE would be taken as an answer instead of breaking the stream.
TEST(DdeClientStream, ALineTooLongToSendAwaitsNothing) {
  Conversation c;
  const std::string item(dde_wire::max_line, 'x');
  EXPECT_FALSE(c.stream.start(Kind::Request, item, "", c.record("long")));
  EXPECT_FALSE(c.stream.start(Kind::Advise, item, "", c.record("long")));
  c.feed(head + "DATA " + item.substr(0, 100) + " 1\nVALUE satellitename AO-07\nOK POKE modeinfo\n"
                "VALUE x 1\n");
  EXPECT_EQ(c.events, (std::vector<std::string>{"name = AO-07", "poke = ",
                                                "broken: unexpected reply from winorbit: VALUE"}));
}

// Just the callbacks of the poke and the azimuth request come back, oldest first. The hot link
// gets no failure, and the unadvise, which has an empty callback, must not be among them because
// the loop calls each one unchecked. The half-received DATA line is thrown away, and bytes
// arriving afterwards yield no step.
TEST(DdeClientStream, AbandoningHandsBackTheRequestsAndPokesWaitingAndReadsNoMore) {
  Conversation c;
  c.feed(head + "DATA dopplerhertz 1\nVALUE satellitename AO-07\nDATA dopplerhertz 2");
  ASSERT_TRUE(c.stream.start(Kind::Request, "azimuthdegrees", "", c.record("azimuth")));
  ASSERT_TRUE(c.stream.start(Kind::Unadvise, "dopplerhertz", "", {}));
  std::vector<DdeCallback> waiting = c.stream.abandon();
  for (const DdeCallback& cb : waiting) cb(DdeReply{"", "gone"});
  EXPECT_EQ(c.events, (std::vector<std::string>{"doppler = 1", "name = AO-07",
                                                "poke failed: gone", "azimuth failed: gone"}));
  EXPECT_EQ(c.stream.buffered(), 0u);
  c.stream.received("\nOK POKE modeinfo\n");
  EXPECT_FALSE(c.stream.next());
}

}  // namespace
}  // namespace kestrel::platform
