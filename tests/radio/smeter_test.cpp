#include "radio/smeter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/replies.hpp"

namespace kestrel::radio {
namespace {

// How the bytes arrive, read by read, and what the handler makes of them:
// "S v" a squelch reply, "M v" a meter reply, "A" an AQS message.
struct Arrival {
  const char* name;
  // One string is one receive call, so the breaks between strings are the breaks between reads.
  std::vector<std::string> reads;
  bool aqs_on;
  std::vector<std::string> handled;
};

// The rows cover where a reply may begin and end. In "a reply in pieces" the bytes 01 00 00 00 E7
// complete over three reads and the 60 after them is kept; the next row shows such a 60 becoming M
// 96 when its other four bytes come. In "a reply cut short" the leading 00 00 E7 must not pass for
// a squelch reply, nor spoil the whole meter reply behind it. With AQS on, seven bytes of a
// message have to be held until the other eight arrive.
const Arrival arrivals[] = {
    {"both polling replies in one read", {"01 00 00 00 E7 60 00 00 00 F7"}, false, {"S 1", "M 96"}},
    {"a late meter reply before the next squelch reply",
     {"60 00 00 00 F7 00 00 00 00 E7"}, false, {"M 96", "S 0"}},
    {"a reply in pieces", {"01 00", "00", "00 E7 60"}, false, {"S 1"}},
    {"a reply in pieces then the rest", {"01 00 00", "00 E7 60", "00 00 00 F7"}, false,
     {"S 1", "M 96"}},
    {"an unknown reply between two known ones", {"01 00 00 00 E7 11 22 33 44 55 60 00 00 00 F7"},
     false, {"S 1", "M 96"}},
    {"a reply cut short on the line", {"00 00 E7 60 00 00 00 F7"}, false, {"M 96"}},
    {"a message with AQS on", {"48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 5F"}, true, {"A"}},
    {"a message in two reads, then a reply", {"48 45 4C 4C 4F 20 20", "20 20 20 20 20 20 20 5F 02 00 00 00 E7"},
     true, {"A", "S 2"}},
    {"status replies with AQS on", {"01 00 00 00 E7 60 00 00 00 F7"}, true, {"S 1", "M 96"}},
    {"a message with AQS off is no reply", {"48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 5F"}, false,
     {}},
};

TEST_F(Replies, EveryWholeReplyIsHandledByItselfHoweverTheBytesArrive) {
  for (const Arrival& a : arrivals) {
    SCOPED_TRACE(a.name);
    // A fresh rig for each row, since a row may end with part of a reply still held, which would
    // run into the first bytes of the next.
    test::Rig rig;
    // One list for all three hooks, so that the order between squelch, meter and AQS is compared
    // too.
    std::vector<std::string> handled;
    rig.k.hooks.smeter_reading = [&](std::uint8_t v) { handled.push_back("M " + std::to_string(v)); };
    rig.k.hooks.squelch_reading = [&](std::uint8_t v) { handled.push_back("S " + std::to_string(v)); };
    rig.k.hooks.aqs_message = [&](const platform::Bytes&) { handled.push_back("A"); };
    rig.k.st.aqs_on = a.aqs_on ? "ON" : "OFF";
    for (const std::string& read : a.reads) rig.serial.receive(read);
    EXPECT_EQ(handled, a.handled);
    EXPECT_EQ(rig.serial.bytes_waiting(), 0u) << "everything waiting is read";
  }
}

TEST_F(Replies, UnknownLastByteIsReadAndDropped) {
  // Six bytes, so neither the first five, ending in 05, nor the last five, ending in 06, make a
  // known reply.
  r.serial.receive("01 02 03 04 05 06");
  EXPECT_EQ(r.serial.bytes_waiting(), 0u);
  EXPECT_TRUE(meter.empty());
  EXPECT_TRUE(squelch.empty());
  EXPECT_TRUE(aqs.empty());
}

TEST_F(Replies, FifteenByteMessagesGoToTheAqsCheckOnlyWhileAqsIsOn) {
  const std::string message = "48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 5F";
  st.aqs_on = "OFF";
  r.serial.receive(message);
  EXPECT_TRUE(aqs.empty());
  st.aqs_on = "ON";
  r.serial.receive(message);
  // Equality with the whole message also shows that nothing of the copy received while AQS was off
  // is left in front of it.
  EXPECT_EQ(aqs, (std::vector<std::string>{message}));
  EXPECT_TRUE(meter.empty()) << "an AQS message is not a meter reply";
}

TEST(RepliesWithoutHooks, NothingIsHandedOnAndNothingBreaks) {
  test::Rig r;
  // Empties all the hooks, so the handler has to test a hook before calling it. The station bytes
  // are stored all the same.
  r.k.hooks = {};
  r.k.st.aqs_on = "ON";
  r.serial.receive("20 00 00 00 F7");
  r.serial.receive("01 00 00 00 E7");
  r.serial.receive("48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 4F");
  EXPECT_EQ(r.k.st.smeter_byte, 0x20);
  EXPECT_EQ(r.k.st.squelch_byte, 1);
}

}  // namespace
}  // namespace kestrel::radio
