/*
 * Drives the simulated radio with raw CAT bytes and checks the results in three places: its
 * RadioState, the words in its log and the replies that receive() returns. A frame is four
 * parameter bytes and then an opcode, and a new Ft736 ignores frames until the CAT-on frame
 * arrives, which is why many tests begin with listening(). Bytes that do not fill a frame wait
 * inside the radio, so a pause (line_idle) or drop_partial() can decide where the next frame
 * begins. The last two tests put the radio behind a SimSerialPort, where writes reach it at once
 * but replies stay queued until deliver() is called.
 */
#include "sim/ft736.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "sim/sim_serial_port.hpp"
#include "support/platform_fakes.hpp"

namespace kestrel::sim {
namespace {

using test::hex;
using test::unhex;

// A radio with CAT already on.
Ft736 listening() {
  Ft736 r;
  // Opcode 00 switches CAT on. Without it the frames a test sends next would only be logged as
  // ignored.
  r.receive(unhex("00 00 00 00 00"));
  return r;
}

// The empty check comes first because back() on an empty log is undefined; a radio that has logged
// nothing gives "".
std::string last_words(const Ft736& r) { return r.log().empty() ? "" : r.log().back(); }

// One frame in hex, the log words it must produce and a test of the state it leaves. Frequencies
// are packed decimal digits in units of 10 Hz: 14 65 20 00 reads 14652000, so 146,520,000 Hz. A
// leading C stands for the digits 12, so C9 61 00 00 reads 129610000, which is 1,296,100,000 Hz.
struct Row {
  const char* frame;
  const char* words;
  std::function<bool(const RadioState&)> holds;
};

// Every frame the program sends, with the state it leaves.
const Row rows[] = {
    {"00 00 00 00 80", "CAT off", [](auto& s) { return !s.cat_on; }},
    {"14 65 20 00 01", "frequency 146.52000 MHz",
     [](auto& s) { return s.frequency_hz == 146'520'000; }},
    {"14 41 23 45 01", "frequency 144.12345 MHz",
     [](auto& s) { return s.frequency_hz == 144'123'450; }},
    {"05 01 25 00 01", "frequency 50.12500 MHz",
     [](auto& s) { return s.frequency_hz == 50'125'000; }},
    {"05 99 99 99 01", "frequency 59.99999 MHz",
     [](auto& s) { return s.frequency_hz == 59'999'990; }},
    {"43 50 00 00 01", "frequency 435.00000 MHz",
     [](auto& s) { return s.frequency_hz == 435'000'000; }},
    {"C9 61 00 00 01", "frequency 1296.10000 MHz",
     [](auto& s) { return s.frequency_hz == 1'296'100'000; }},
    {"C4 00 00 00 01", "frequency 1240.00000 MHz",
     [](auto& s) { return s.frequency_hz == 1'240'000'000; }},
    {"C6 99 99 99 1E", "full-duplex receive frequency 1269.99999 MHz",
     [](auto& s) { return s.duplex_rx_hz == 1'269'999'990 && s.frequency_hz == 0; }},
    {"14 59 00 00 2E", "full-duplex transmit frequency 145.90000 MHz",
     [](auto& s) { return s.duplex_tx_hz == 145'900'000 && s.frequency_hz == 0; }},
    {"00 00 00 00 07", "mode LSB", [](auto& s) { return s.mode == Mode::LSB; }},
    {"01 00 00 00 07", "mode USB", [](auto& s) { return s.mode == Mode::USB; }},
    {"02 00 00 00 07", "mode CW", [](auto& s) { return s.mode == Mode::CW; }},
    {"82 00 00 00 07", "mode CWN", [](auto& s) { return s.mode == Mode::CWN; }},
    {"88 00 00 00 07", "mode FMN", [](auto& s) { return s.mode == Mode::FMN; }},
    {"01 00 00 00 17", "full-duplex receive mode USB",
     [](auto& s) { return s.duplex_rx_mode == Mode::USB && s.mode == Mode::FM; }},
    {"82 00 00 00 27", "full-duplex transmit mode CWN",
     [](auto& s) { return s.duplex_tx_mode == Mode::CWN && s.mode == Mode::FM; }},
    {"00 00 00 00 08", "PTT on (transmit)", [](auto& s) { return s.ptt; }},
    {"00 00 00 00 0E", "full duplex on", [](auto& s) { return s.full_duplex; }},
    {"00 00 00 00 0F", "sat mode on", [](auto& s) { return s.sat_mode && !s.full_duplex; }},
    {"00 00 00 00 09", "shift minus", [](auto& s) { return s.shift == '-'; }},
    {"00 00 00 00 49", "shift plus", [](auto& s) { return s.shift == '+'; }},
    {"00 06 00 00 F9", "shift amount 600 kHz", [](auto& s) { return s.shift_hz == 600'000; }},
    {"00 16 00 00 F9", "shift amount 1600 kHz", [](auto& s) { return s.shift_hz == 1'600'000; }},
    {"00 00 00 00 4A", "CTCSS encode", [](auto& s) { return s.ctcss == Ctcss::Encode; }},
    {"00 00 00 00 0A", "CTCSS decode", [](auto& s) { return s.ctcss == Ctcss::Decode; }},
    {"3E 00 00 00 FA", "CTCSS tone 67.0 Hz", [](auto& s) { return s.tone_code == 0x3E; }},
    {"3A 00 00 00 FA", "CTCSS tone 88.5 Hz", [](auto& s) { return s.tone_code == 0x3A; }},
    {"1E 00 00 00 FA", "CTCSS tone 250.3 Hz", [](auto& s) { return s.tone_code == 0x1E; }},
    {"00 00 00 00 0B", "AQS on", [](auto& s) { return s.aqs_on; }},
    {"00 00 00 00 0C", "digital squelch on", [](auto& s) { return s.dsql_on; }},
    {"00 00 00 00 0D", "channel access call", [](auto& s) { return s.channel_access_calls == 1; }},
    {"00 00 00 00 8D", "AQS reset", [](auto& s) { return s.aqs_resets == 1; }},
    {"12 34 50 00 24", "group slot 2 12345", [](auto& s) { return s.groups[2] == "12345"; }},
    {"00 00 70 00 04", "group slot 0 00007", [](auto& s) { return s.groups[0] == "00007"; }},
    {"00 00 00 00 94", "group slot 9 00000", [](auto& s) { return s.groups[9] == "00000"; }},
    {"54 45 53 54 05", "callsign first half \"TEST\"",
     [](auto& s) { return s.own_callsign.empty() && s.directory[0].empty(); }},
    // A frame that is not the second half: the first half alone changes nothing.
    {"00 00 00 00 42", "unknown frame 00 00 00 00 42", [](auto& s) { return !s.ptt; }},
};

// Several predicates also look at a neighbouring field: the full-duplex rows want frequency_hz
// still 0 or mode still FM, so a frame that also changed the ordinary setting would fail.
TEST(Ft736, EveryFrameLeavesItsState) {
  for (const Row& row : rows) {
    // A new radio for each row, so that a state left by an earlier frame cannot satisfy a later
    // predicate.
    Ft736 r = listening();
    r.receive(unhex(row.frame));
    EXPECT_EQ(last_words(r), row.words) << row.frame;
    EXPECT_TRUE(row.holds(r.state())) << row.frame;
  }
}

// Frames that undo what an earlier frame set.
TEST(Ft736, OffFramesUndoTheirOnFrames) {
  // Each string holds the setting frame and then the undoing one, passed in a single receive()
  // call. The predicate sees only the final state; that the first frame has an effect at all is
  // checked by the rows table. The shift amount has no off opcode: F9 with zero digits clears it.
  const std::pair<const char*, std::function<bool(const RadioState&)>> pairs[] = {
      {"00 00 00 00 08  00 00 00 00 88", [](auto& s) { return !s.ptt; }},
      {"00 00 00 00 0E  00 00 00 00 8E", [](auto& s) { return !s.full_duplex; }},
      {"00 00 00 00 0F  00 00 00 00 8F", [](auto& s) { return !s.sat_mode; }},
      {"00 00 00 00 49  00 00 00 00 89", [](auto& s) { return s.shift == 'S'; }},
      {"00 00 00 00 4A  00 00 00 00 8A", [](auto& s) { return s.ctcss == Ctcss::Off; }},
      {"00 00 00 00 0B  00 00 00 00 8B", [](auto& s) { return !s.aqs_on; }},
      {"00 00 00 00 0C  00 00 00 00 8C", [](auto& s) { return !s.dsql_on; }},
      {"00 06 00 00 F9  00 00 00 00 F9", [](auto& s) { return s.shift_hz == 0; }},
  };
  for (const auto& [frames, holds] : pairs) {
    Ft736 r = listening();
    r.receive(unhex(frames));
    EXPECT_TRUE(holds(r.state())) << frames;
  }
}

// A callsign is eight ASCII characters sent as two frames of four. The first half has opcode 05;
// the high nibble of the second half's opcode picks the place, 0 to 14 for a directory slot and F
// for the own callsign.
TEST(Ft736, CallsignsPairTheirHalvesBySlot) {
  Ft736 r = listening();
  // Own callsign, then directory slot 0 (0x05 twice) and slot 1 (0x15).
  r.receive(unhex("4B 44 30 58 05  59 5A 20 20 F5"));
  // Opcode 05 has two meanings: while a first half is waiting, it is the second half for slot 0
  // and not a new first half.
  r.receive(unhex("54 45 53 54 05  20 20 20 20 05"));
  r.receive(unhex("57 31 41 57 05  20 20 20 20 15"));
  // E5 has the high nibble E, so this pair lands in directory[14], the last slot before F5 takes
  // over for the own callsign.
  r.receive(unhex("4E 30 43 41 05  4C 4C 2D 31 E5"));
  const auto& s = r.state();
  // The padding blanks are kept, so a stored callsign has its full eight characters.
  EXPECT_EQ(s.own_callsign, "KD0XYZ  ");
  EXPECT_EQ(s.directory[0], "TEST    ");
  EXPECT_EQ(s.directory[1], "W1AW    ");
  EXPECT_EQ(s.directory[14], "N0CALL-1");
  EXPECT_EQ(last_words(r), "directory slot 14 \"N0CALL-1\"");
}

// A lone F5 has nothing to join, so it leaves words in the log and no callsign. In the second
// receive() the AQS frame (0B) discards the waiting half, and the F5 after it must not join across
// the gap.
TEST(Ft736, SecondHalfWithoutFirstHalfIsIgnored) {
  Ft736 r = listening();
  r.receive(unhex("59 5A 20 20 F5"));
  EXPECT_EQ(r.state().own_callsign, "");
  // Another frame between the halves breaks the pair.
  r.receive(unhex("4B 44 30 58 05  00 00 00 00 0B  59 5A 20 20 F5"));
  EXPECT_EQ(r.state().own_callsign, "");
  EXPECT_EQ(last_words(r), "callsign second half without a first half \"YZ  \" (ignored)");
}

// A message is 14 characters in four frames of 3, 3, 4 and 4. The first two carry an unused 00
// before their opcodes 16 and 26, and the high nibble of the last opcode less 4 is the index: 46
// gives messages[0], 76 gives messages[3].
TEST(Ft736, DigitalMessageGoesToItsSlot) {
  Ft736 r = listening();
  // "HELLO" as sent: HEL, LO and a space, four spaces, four spaces with slot 1.
  r.receive(unhex("48 45 4C 00 16  4C 4F 20 00 26  20 20 20 20 36  20 20 20 20 46"));
  EXPECT_EQ(r.state().messages[0], "HELLO         ");
  r.receive(unhex("41 42 43 00 16  44 45 46 00 26  47 48 49 4A 36  4B 4C 4D 4E 76"));
  EXPECT_EQ(r.state().messages[3], "ABCDEFGHIJKLMN");
  // The log counts message slots from 1, so index 3 is reported as 4.
  EXPECT_EQ(last_words(r), "digital message 4 \"ABCDEFGHIJKLMN\"");
}

// Opcodes 16 and 26 may also come as four bytes, without the 00. The radio cannot tell this from
// an unfinished frame until line_idle() reports a pause; without it, the first byte of the next
// command would be taken as the fifth.
TEST(Ft736, ShortMessageCommandsEndWhenTheLineGoesQuiet) {
  Ft736 r = listening();
  r.receive(unhex("48 45 4C 16"));
  r.line_idle();
  r.receive(unhex("4C 4F 20 26"));
  r.line_idle();
  // These frames have their full five bytes and need no pause. The frequency at the end would be
  // misread if a single byte of the short commands were left over.
  r.receive(unhex("20 20 20 20 36  20 20 20 20 56  14 55 00 00 01"));
  EXPECT_EQ(r.state().messages[1], "HELLO         ");
  EXPECT_EQ(r.state().frequency_hz, 145'500'000) << "the frames after the message line up";
}

TEST(Ft736, AQuietLineKeepsAFragmentOfAFullFrame) {
  Ft736 r = listening();
  // A slow sender (one byte at a time with pauses between) still completes its frame.
  r.receive(unhex("14 55 00"));
  r.line_idle();
  // The radio now holds 14 55 00 20, four bytes as in a short message command, but 20 is neither
  // 16 nor 26, so the next pause must leave them waiting. With 01 they read 14550020, or
  // 145,500,200 Hz.
  r.receive(unhex("20"));
  r.line_idle();
  r.receive(unhex("01"));
  EXPECT_EQ(r.state().frequency_hz, 145'500'200);
}

TEST(Ft736, BadFieldsAreReportedAndLeaveTheState) {
  // Hex digits A to F are not decimal digits, even after the leading C that 1.2 GHz frequencies
  // use. Tone codes 1D and 3F lie just outside 1E and 3E, which the rows table accepts.
  const std::pair<const char*, const char*> bad[] = {
      {"14 6A 20 00 01", "bad frequency digits 14 6A 20 00 (ignored)"},
      {"CA 00 00 00 1E", "bad frequency digits CA 00 00 00 (ignored)"},
      {"03 00 00 00 07", "unknown mode code 0x03 (ignored)"},
      {"1D 00 00 00 FA", "unknown tone code 0x1D (ignored)"},
      {"3F 00 00 00 FA", "unknown tone code 0x3F (ignored)"},
      {"00 0A 00 00 F9", "bad shift digits 00 0A 00 00 (ignored)"},
      {"1A 00 00 00 04", "bad group digits 1A 00 00 (ignored)"},
  };
  for (const auto& [frame, words] : bad) {
    Ft736 r = listening();
    r.receive(unhex(frame));
    EXPECT_EQ(last_words(r), words) << frame;
    // The same fields are checked for every bad frame, so one that spilled into a setting it does
    // not address would fail as well.
    EXPECT_EQ(r.state().frequency_hz, 0);
    EXPECT_EQ(r.state().duplex_rx_hz, 0);
    EXPECT_EQ(r.state().mode, Mode::FM);
    EXPECT_EQ(r.state().tone_code, 0);
    EXPECT_EQ(r.state().shift_hz, 0);
    EXPECT_EQ(r.state().groups[0], "");
  }
}

TEST(Ft736, FramesWhileCatIsOffAreIgnoredUntilCatOn) {
  Ft736 r;
  // The F7 at the end is a query, yet with CAT off it gets no reply.
  EXPECT_TRUE(r.receive(unhex("14 55 00 00 01  00 00 00 00 08  00 00 00 00 F7")).empty());
  EXPECT_EQ(r.state().frequency_hz, 0);
  EXPECT_FALSE(r.state().ptt);
  EXPECT_EQ(last_words(r), "ignored while CAT is off: 00 00 00 00 F7");

  // Frames in one call take effect in order: CAT on, 145.5 MHz, CAT off, then a 435 MHz frame that
  // is ignored. The frequency therefore stays at 145.5 MHz.
  r.receive(unhex("00 00 00 00 00  14 55 00 00 01  00 00 00 00 80  43 50 00 00 01"));
  EXPECT_EQ(r.state().frequency_hz, 145'500'000);
  EXPECT_FALSE(r.state().cat_on);
  // CAT off with any parameters (Hamlib sends 80 80 80 80 80).
  r.receive(unhex("00 00 00 00 00  80 80 80 80 80"));
  EXPECT_FALSE(r.state().cat_on);
  // Ignored frames count too: 3 in the first call, 4 in the second and 2 in the third make 9.
  EXPECT_EQ(r.frames(), 9u);
}

TEST(Ft736, BytesAssembleIntoFramesWhateverTheChunking) {
  const auto bytes = unhex("00 00 00 00 00  14 65 20 00 01  01 00 00 00 07  00 00 00 00 F7");
  // Sizes 1 to 4 and 7 split frames at varying places, and 20 passes all four frames at once.
  for (std::size_t chunk : {1u, 2u, 3u, 4u, 7u, 20u}) {
    Ft736 r;
    std::vector<Reply> replies;
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
      // The last piece can be shorter than the rest: 20 bytes in threes leave 2, so the length is
      // cut to stay inside the buffer.
      const std::size_t n = std::min(chunk, bytes.size() - i);
      for (const auto& reply : r.receive(bytes.data() + i, n)) replies.push_back(reply);
    }
    EXPECT_EQ(r.state().frequency_hz, 146'520'000) << chunk;
    EXPECT_EQ(r.state().mode, Mode::USB) << chunk;
    // Just the F7 query answers; CAT on, frequency and mode frames give no reply.
    EXPECT_EQ(replies.size(), 1u) << chunk;
    EXPECT_EQ(r.partial_bytes(), 0u);
  }
}

TEST(Ft736, DroppingAPartialFrameRealigns) {
  Ft736 r = listening();
  r.receive(unhex("14 55"));
  // Without this, 14 55 would join the next bytes into 14 55 43 50 00, a CAT-on frame, leaving 00
  // 01 waiting and the frequency unset.
  r.drop_partial();
  r.receive(unhex("43 50 00 00 01"));
  EXPECT_EQ(r.state().frequency_hz, 435'000'000);
}

// A reply is five bytes like a command: the reading first, three zeros, then the opcode of the
// query it answers. That echoed opcode tells a squelch reply (E7) from an S-meter reply (F7).
TEST(Ft736, QueriesGetOneWellFormedReplyEach) {
  Ft736 r = listening();
  r.receive(unhex("14 55 00 00 01"));  // on the busy FM calling channel
  const auto replies = r.receive(unhex("00 00 00 00 E7  00 00 00 00 F7"));
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0][4], 0xE7);
  EXPECT_EQ(replies[1][4], 0xF7);
  for (const auto& reply : replies) {
    EXPECT_EQ(reply[1], 0);
    EXPECT_EQ(reply[2], 0);
    EXPECT_EQ(reply[3], 0);
  }
  EXPECT_GT(replies[0][0], 0) << "the calling channel is busy";
  EXPECT_EQ(replies[1][0], signal_at(145'500'000, 0, false).smeter);
  // Both queries together moved the tick by one, and the S-meter reading above matches tick 0, so
  // the tick moves on after that reading is taken.
  EXPECT_EQ(r.tick(), 1u);
}

TEST(Ft736, SignalModelIsBusyOnChannelsAndQuietElsewhere) {
  const Signal quiet = signal_at(145'300'000, 0, false);
  EXPECT_EQ(quiet.squelch, 0);
  const Signal centre = signal_at(145'500'000, 0, false);
  // 5 kHz off the channel centre still opens the squelch, with a weaker reading than the centre.
  const Signal edge = signal_at(145'505'000, 0, false);
  EXPECT_GT(centre.squelch, 0);
  EXPECT_GT(edge.squelch, 0);
  EXPECT_GT(centre.smeter, edge.smeter) << "strongest on the channel centre";
  EXPECT_GT(edge.smeter, quiet.smeter);
  EXPECT_EQ(signal_at(145'500'000, 0, true).squelch, 0) << "no receive while transmitting";
  // Fading: the reading moves over the ticks, the same way every time.
  bool moved = false;
  // Calling twice with the same tick must give the same reading, so a test can predict what the
  // radio answers. The squelch has to stay open through the fading.
  for (std::uint32_t t = 1; t < 32; ++t) {
    const auto s = signal_at(145'500'000, t, false);
    EXPECT_EQ(s.smeter, signal_at(145'500'000, t, false).smeter);
    EXPECT_GT(s.squelch, 0);
    // One differing tick is enough; a tick that happens to equal tick 0 is no failure.
    moved |= s.smeter != centre.smeter;
  }
  EXPECT_TRUE(moved);
}

TEST(Ft736, ListensOnTheFullDuplexReceiveSide) {
  Ft736 r = listening();
  // The main frequency is 145.3 MHz, which the signal model keeps quiet, and the full-duplex
  // receive frequency is the busy 145.5 MHz. A squelch reading above 0 can therefore come only
  // from the full-duplex side.
  r.receive(unhex("14 53 00 00 01  00 00 00 00 0E  14 55 00 00 1E"));
  EXPECT_EQ(r.state().receive_hz(), 145'500'000);
  const auto replies = r.receive(unhex("00 00 00 00 E7"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_GT(replies[0][0], 0);
}

TEST(Ft736, LogKeepsTheNewestWords) {
  Ft736 r = listening();
  std::vector<std::string> seen;
  // Set after listening(), so the CAT-on frame is not in seen. The callback gets log_limit + 10
  // transmit frames and one receive frame, log_limit + 11 in all, while the log drops its oldest
  // entries to stay at log_limit.
  r.on_frame = [&](const std::string& w) { seen.push_back(w); };
  for (std::size_t i = 0; i < Ft736::log_limit + 10; ++i) r.receive(unhex("00 00 00 00 08"));
  r.receive(unhex("00 00 00 00 88"));
  EXPECT_EQ(r.log().size(), Ft736::log_limit);
  EXPECT_EQ(r.log().back(), "PTT off (receive)");
  EXPECT_EQ(seen.size(), Ft736::log_limit + 11);
}

TEST(SimSerialPort, RepliesArriveOnlyWhenDeliveredOneAtATime) {
  SimSerialPort port;
  int notices = 0;
  port.on_receive = [&] { ++notices; };
  // The CAT-on frame is written again after open(), because this one goes nowhere.
  EXPECT_FALSE(port.write(unhex("00 00 00 00 00"))) << "a closed port writes nothing";
  ASSERT_TRUE(port.open(1));
  port.write(unhex("00 00 00 00 00"));
  port.write(unhex("14 55 00 00 01"));
  port.write(unhex("00 00 00 00 E7"));
  port.write(unhex("00 00 00 00 F7"));
  EXPECT_EQ(port.bytes_waiting(), 0u) << "no reply during write";
  EXPECT_EQ(notices, 0);
  EXPECT_TRUE(port.replies_queued());

  // deliver() moves one reply to the input and returns whether more are queued. It is true here
  // because the F7 reply still waits; the second call returns false although it did deliver.
  EXPECT_TRUE(port.deliver());
  EXPECT_EQ(notices, 1);
  const auto first = port.read_all();
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(first.back(), 0xE7);
  EXPECT_FALSE(port.deliver());
  // The first two hex digits are the S-meter reading, which depends on the signal model, so the
  // comparison starts after them. It also shows that the first read_all() emptied the input.
  EXPECT_EQ(hex(port.read_all()).substr(2), " 00 00 00 F7");
  EXPECT_FALSE(port.deliver()) << "nothing more on its way";
  // The third deliver() had nothing to hand over, so it gave no notice.
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(port.radio().state().frequency_hz, 145'500'000);
}

// The port treats the end of each write as the end of a command, so the four-byte 16 and 26
// commands need no line_idle() from the caller. The final frequency frame shows that no stray byte
// was left over.
TEST(SimSerialPort, EachWriteIsOneCommandEvenWhenShort) {
  SimSerialPort port;
  port.open(1);
  for (const char* command : {"00 00 00 00 00", "48 45 4C 16", "4C 4F 20 26", "20 20 20 20 36",
                              "20 20 20 20 46", "43 50 00 00 01"})
    port.write(unhex(command));
  EXPECT_EQ(port.radio().state().messages[0], "HELLO         ");
  EXPECT_EQ(port.radio().state().frequency_hz, 435'000'000);
}

}  // namespace
}  // namespace kestrel::sim
