// The program's table of the FT-736R against the virtual radio's own copy: every
// tone and mode code, and every frame the table names, must mean to the virtual
// radio what the table says it means. The two are written apart on purpose, so
// a slip in either one shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "radio/cat_link.hpp"
#include "radio/frequency.hpp"
#include "radio/ft736.hpp"
#include "radio/reply_splitter.hpp"
#include "sim/ft736.hpp"

namespace kestrel::radio {
namespace {

namespace op = ft736::op;

// Builds frames from the program's op codes and encoders, feeds their bytes to a simulated radio
// and compares what the radio logs or stores with the table's entry. The simulated radio does not
// act on PTT before CAT on, so listening() supplies one that has already taken that frame, and
// words_for() sends it one more and returns the newest log line. Both build a new radio on every
// call, so no case sees state left by another. Tests that need no radio compare lookups over all
// 256 byte values, or check band limits, message end bytes and the band buttons of the main
// window.
platform::Bytes bytes_of(const Frame& f) { return platform::Bytes(f.begin(), f.end()); }

// A virtual radio that has taken the program's CAT on frame.
sim::Ft736 listening() {
  sim::Ft736 r;
  r.receive(bytes_of(frame(op::cat_on)));
  return r;
}

// What a listening virtual radio makes of one frame.
std::string words_for(const Frame& f) {
  sim::Ft736 r = listening();
  r.receive(bytes_of(f));
  // The newest entry is the one for f, as anything CAT on logged comes before it. Calling back()
  // on an empty log would be undefined, so an empty log gives "", which matches none of the
  // expected words and fails the comparison.
  return r.log().empty() ? "" : r.log().back();
}

// A frequency that cannot be encoded is recorded as a failure and still yields a frame without
// digits. ASSERT_TRUE cannot be used here because it returns nothing from a function that must
// return a Frame.
Frame frequency_frame(std::uint8_t operation, double mhz) {
  const std::optional<Bcd> bcd = encode_frequency(mhz);
  EXPECT_TRUE(bcd) << mhz;
  if (!bcd) return frame(operation);
  return frame(operation, (*bcd)[0], (*bcd)[1], (*bcd)[2], (*bcd)[3]);
}

// Reads exactly four characters, so shorter text must be padded with spaces, as in "YZ  ". A
// three-letter literal would send its terminating NUL, and a shorter one would be read past its
// end.
Frame text_frame(std::uint8_t operation, const char* four) {
  auto c = [four](int i) { return static_cast<std::uint8_t>(four[i]); };
  return frame(operation, c(0), c(1), c(2), c(3));
}

TEST(Ft736Table, EveryByteIsAToneCodeInBothOrInNeither) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int b = 0; b <= 0xFF; ++b) {
    const auto code = static_cast<std::uint8_t>(b);
    // Stays empty for a byte in no table entry. Two optionals are equal when both are empty or
    // both hold equal values, so a byte known to one side only fails.
    std::optional<double> ours;
    for (const ft736::Tone& t : ft736::ctcss_tones)
      if (t.code == code) ours = t.hz;
    EXPECT_EQ(ours, sim::tone_of(code)) << "tone code " << b;
  }
}

TEST(Ft736Table, EveryByteIsAModeCodeInBothOrInNeither) {
  for (int b = 0; b <= 0xFF; ++b) {
    const auto code = static_cast<std::uint8_t>(b);
    std::optional<std::string> ours;
    for (const ft736::Mode& m : ft736::modes)
      if (m.code == code) ours = std::string(m.word);
    const std::optional<sim::Mode> theirs = sim::mode_of(code);
    // The two sides have separate mode types, so they are compared by name, with an unknown code
    // mapped to nullopt on both.
    EXPECT_EQ(ours, theirs ? std::optional<std::string>(sim::mode_name(*theirs)) : std::nullopt)
        << "mode code " << b;
  }
}

TEST(Ft736Table, ModeWordsFindTheirOwnEntryAndNoOther) {
  for (const ft736::Mode& m : ft736::modes) {
    // Stops the test on a null result, because the next line dereferences it.
    ASSERT_NE(ft736::find_mode(m.word), nullptr) << m.word;
    // Were two entries to share a word, the lookup could return just one of them, and the other's
    // code would fail here.
    EXPECT_EQ(ft736::find_mode(m.word)->code, m.code) << m.word;
  }
  // Near misses that must find nothing: the match is exact in case, hyphen and trailing space, and
  // an empty word has no entry.
  for (const char* word : {"fm", "FM-N", "CW-N", "AM", "", "FM "})
    EXPECT_EQ(ft736::find_mode(word), nullptr) << word;
}

// Each frame the table names, as the virtual radio reads it.
struct Row {
  // Printed when the row fails; it plays no part in the comparison.
  const char* name;
  Frame frame;
  const char* words;
};

// Mode, tone and shift amount frames have no row here, since tests further down walk through their
// values. Frequencies are expected with five decimals, which is 10 Hz: 146.52 must come back as
// 146.52000.
std::vector<Row> frames_the_table_names() {
  std::vector<Row> rows = {
      {"cat_off", frame(op::cat_off), "CAT off"},
      {"frequency", frequency_frame(op::frequency, 146.52), "frequency 146.52000 MHz"},
      {"full_duplex_rx_frequency", frequency_frame(op::full_duplex_rx_frequency, 435.8),
       "full-duplex receive frequency 435.80000 MHz"},
      {"full_duplex_tx_frequency", frequency_frame(op::full_duplex_tx_frequency, 145.9),
       "full-duplex transmit frequency 145.90000 MHz"},
      {"ptt_on", frame(op::ptt_on), "PTT on (transmit)"},
      {"ptt_off", frame(op::ptt_off), "PTT off (receive)"},
      {"full_duplex_on", frame(op::full_duplex_on), "full duplex on"},
      {"full_duplex_off", frame(op::full_duplex_off), "full duplex off"},
      {"sat_mode_on", frame(op::sat_mode_on), "sat mode on"},
      {"sat_mode_off", frame(op::sat_mode_off), "sat mode off"},
      {"shift_simplex", frame(op::shift_simplex), "shift simplex"},
      {"shift_minus", frame(op::shift_minus), "shift minus"},
      {"shift_plus", frame(op::shift_plus), "shift plus"},
      {"ctcss_off", frame(op::ctcss_off), "CTCSS off"},
      {"ctcss_encode", frame(op::ctcss_encode), "CTCSS encode"},
      {"ctcss_decode", frame(op::ctcss_decode), "CTCSS decode"},
      {"aqs_on", frame(op::aqs_on), "AQS on"},
      {"aqs_off", frame(op::aqs_off), "AQS off"},
      {"dsql_on", frame(op::dsql_on), "digital squelch on"},
      {"dsql_off", frame(op::dsql_off), "digital squelch off"},
      {"channel_access_call", frame(op::channel_access_call), "channel access call"},
      {"aqs_reset", frame(op::aqs_reset), "AQS reset"},
      {"callsign_first_half", text_frame(op::callsign_first_half, "KD0X"),
       "callsign first half \"KD0X\""},
  };
  return rows;
}

TEST(Ft736Table, EveryNamedFrameMeansToTheSimWhatItsNameSays) {
  // words_for() returns a std::string, so this compares text with row.words and not two pointers.
  for (const Row& row : frames_the_table_names())
    EXPECT_EQ(words_for(row.frame), row.words) << row.name;
}

TEST(Ft736Table, ShiftAmountsReachTheSimAsTheAmountSent) {
  for (double khz : {0.0, 1.0, 600.0, 1600.0, ft736::max_shift_khz}) {
    const std::optional<Bcd> bcd = encode_rpt_offset(khz);
    ASSERT_TRUE(bcd) << khz;
    sim::Ft736 r = listening();
    r.receive(bytes_of(frame(op::shift_amount, (*bcd)[0], (*bcd)[1], (*bcd)[2], (*bcd)[3])));
    // The radio holds the shift in whole hertz: 1600 kHz must arrive as 1600000. Rounding keeps a
    // tiny floating-point error from cutting a hertz off the expected value.
    EXPECT_EQ(r.state().shift_hz, std::llround(khz * 1000)) << khz;
  }
  // One kilohertz above the limit must be refused by the encoder, not cut down to fit.
  EXPECT_FALSE(encode_rpt_offset(ft736::max_shift_khz + 1)) << "more than the frame carries";
}

TEST(Ft736Table, EveryModeFrameSetsTheModeItsCodeNames) {
  struct Side {
    std::uint8_t operation;
    const char* words;
  };
  const Side sides[] = {{op::mode, "mode "},
                        {op::full_duplex_rx_mode, "full-duplex receive mode "},
                        {op::full_duplex_tx_mode, "full-duplex transmit mode "}};
  // Each code is sent through all three operations, so a code accepted for the main mode but not
  // for a full-duplex side would fail. FM through op::mode must read "mode FM".
  for (const Side& side : sides)
    for (const ft736::Mode& m : ft736::modes)
      EXPECT_EQ(words_for(frame(side.operation, m.code)), side.words + std::string(m.word));
}

TEST(Ft736Table, EveryToneFrameSetsItsToneWrittenAsTheDialogWritesIt) {
  for (const ft736::Tone& t : ft736::ctcss_tones)
    EXPECT_EQ(words_for(frame(op::ctcss_tone, t.code)), "CTCSS tone " + ft736::tone_text(t) + " Hz")
        << t.hz;
}

TEST(Ft736Table, ToneTextHasOneDecimal) {
  // Whole-number tones are included because they must keep their ".0".
  const std::pair<double, const char*> cases[] = {
      {67.0, "67.0"}, {71.9, "71.9"}, {100.0, "100.0"}, {203.5, "203.5"}, {250.3, "250.3"}};
  for (const auto& [hz, text] : cases) {
    const std::optional<std::uint8_t> code = ft736::tone_code(hz);
    ASSERT_TRUE(code) << hz;
    EXPECT_EQ(ft736::tone_text({hz, *code}), text);
  }
}

TEST(Ft736Table, CatOnIsTheOneFrameARadioAtPowerUpHears) {
  // Built directly and not by listening(), because the test needs a radio that has not yet taken
  // CAT on.
  sim::Ft736 r;
  r.receive(bytes_of(frame(op::ptt_on)));
  EXPECT_FALSE(r.state().ptt);
  r.receive(bytes_of(frame(op::cat_on)));
  EXPECT_TRUE(r.state().cat_on);
  r.receive(bytes_of(frame(op::ptt_on)));
  EXPECT_TRUE(r.state().ptt);
}

// The frequency frames at the edges of every band the radio tunes arrive as the
// same frequency, to the 10 Hz.
TEST(Ft736Table, BandEdgesReachTheSimAsTheEdges) {
  for (const ft736::BandFacts& b : ft736::bands) {
    if (ft736::through_converter(b)) continue;
    for (std::int64_t hz : {b.low_hz, b.high_hz}) {
      sim::Ft736 r = listening();
      // The edge goes from whole hertz to megahertz and back. A value such as 146.52 has no exact
      // binary form, so the encoder must round to the nearest step for the comparison to hold.
      r.receive(bytes_of(frequency_frame(op::frequency, static_cast<double>(hz) / 1e6)));
      EXPECT_EQ(r.state().frequency_hz, hz) << b.name;
    }
  }
}

TEST(Ft736Table, EachStatusQueryIsAnsweredWithItsOwnReplyKind) {
  const std::pair<std::uint8_t, std::uint8_t> queries[] = {{op::read_squelch, reply_squelch},
                                                           {op::read_smeter, reply_smeter}};
  for (const auto& [query, kind] : queries) {
    sim::Ft736 r = listening();
    const std::vector<sim::Reply> replies = r.receive(bytes_of(frame(query)));
    // Exactly one reply is required before replies[0] is read.
    ASSERT_EQ(replies.size(), 1u) << int{query};
    platform::Bytes line(replies[0].begin(), replies[0].end());
    ASSERT_EQ(line.size(), ft736::reply::status_length);
    EXPECT_EQ(line.back(), kind);
    // The program's splitter takes it as one whole reply, with AQS on or off.
    for (bool aqs_on : {false, true}) {
      // take_replies() removes what it takes from its argument, so each pass starts from its own
      // copy.
      platform::Bytes pending = line;
      EXPECT_EQ(take_replies(pending, aqs_on), std::vector<platform::Bytes>{line});
      EXPECT_TRUE(pending.empty());
    }
  }
}

TEST(Ft736Table, AqsMemoriesAreTheSimsSlots) {
  const sim::RadioState blank;
  // The slot tests below index these containers using the table's counts, so a count larger than
  // the radio's would reach past the end.
  EXPECT_EQ(blank.directory.size(), static_cast<std::size_t>(ft736::aqs_callsign_slots));
  EXPECT_EQ(blank.groups.size(), static_cast<std::size_t>(ft736::aqs_group_slots));
  EXPECT_EQ(blank.messages.size(), static_cast<std::size_t>(ft736::aqs_messages));
}

TEST(Ft736Table, OwnCallsignAndEveryDirectorySlotTakeTheirSecondHalf) {
  {
    sim::Ft736 r = listening();
    r.receive(bytes_of(text_frame(op::callsign_first_half, "KD0X")));
    // The first half names no destination; the operation of the second half decides where all
    // eight characters go. The padding spaces are kept.
    r.receive(bytes_of(text_frame(op::own_callsign_second_half, "YZ  ")));
    EXPECT_EQ(r.state().own_callsign, "KD0XYZ  ");
  }
  for (int slot = 0; slot < ft736::aqs_callsign_slots; ++slot) {
    sim::Ft736 r = listening();
    r.receive(bytes_of(text_frame(op::callsign_first_half, "W1AW")));
    r.receive(bytes_of(text_frame(op::directory_callsign_second_half(slot), "-12 ")));
    EXPECT_EQ(r.state().directory[static_cast<std::size_t>(slot)], "W1AW-12 ") << slot;
    // Shows that a directory slot's operation does not also write the own callsign.
    EXPECT_EQ(r.state().own_callsign, "") << slot;
  }
}

TEST(Ft736Table, EveryGroupSlotTakesItsNumber) {
  for (int slot = 0; slot < ft736::aqs_group_slots; ++slot) {
    sim::Ft736 r = listening();
    // Each byte carries two digits, high half first. The number has five, so 12 34 50 gives
    // "12345" and the last zero is left out.
    r.receive(bytes_of(frame(op::group_number(slot), 0x12, 0x34, 0x50)));
    EXPECT_EQ(r.state().groups[static_cast<std::size_t>(slot)], "12345") << slot;
  }
}

// The first two parts are four bytes on the line, as the program sends them.
TEST(Ft736Table, EveryMessageGoesInFourCommandsToItsSlot) {
  for (int message = 1; message <= ft736::aqs_messages; ++message) {
    sim::Ft736 r = listening();
    r.receive(platform::Bytes{'A', 'B', 'C', op::message_part_1});
    // The quiet line marks the end of a command one byte shorter than an ordinary frame.
    r.line_idle();
    r.receive(platform::Bytes{'D', 'E', 'F', op::message_part_2});
    r.line_idle();
    r.receive(bytes_of(text_frame(op::message_part_3, "GHIJ")));
    r.receive(bytes_of(text_frame(op::message_part_4(message), "KLMN")));
    // Messages count from 1 and slots from 0. The text is 3 + 3 + 4 + 4 = 14 characters, and only
    // the fourth command tells which message it belongs to.
    EXPECT_EQ(r.state().messages[static_cast<std::size_t>(message - 1)], "ABCDEFGHIJKLMN")
        << message;
  }
}

TEST(Ft736Table, AReceivedMessageNamesItsNumberInItsLastByte) {
  for (int message = 1; message <= ft736::aqs_messages; ++message) {
    const std::uint8_t end = ft736::reply::aqs_message_end(message);
    EXPECT_EQ(ft736::aqs_message_number(end), message);
    EXPECT_TRUE(is_aqs_message_end(end));
    // If an end byte equalled a status kind, the last byte could not tell a message from a status
    // reply.
    EXPECT_NE(end, reply_smeter);
    EXPECT_NE(end, reply_squelch);
  }
  // The loop above proves that each message's end byte maps back to its number. A total equal to
  // the message count then rules out any further byte.
  int named = 0;
  for (int b = 0; b <= 0xFF; ++b)
    named += ft736::aqs_message_number(static_cast<std::uint8_t>(b)) ? 1 : 0;
  EXPECT_EQ(named, ft736::aqs_messages) << "one end byte a message, no more";
}

struct BandCase {
  double mhz;
  std::optional<ft736::Band> band;
};

TEST(Ft736Table, AReceiveFrequencyCountsAsTheBandBelowIt) {
  using ft736::Band;
  // Gaps between bands count as the band below: 143.99999 is still m6 and 144 starts m2. The last
  // boundary differs, as 2000 itself is still cm23 and cm13 begins just above it. NaN must give no
  // band, although every ordered comparison with it is false.
  const BandCase cases[] = {
      {49.99999, std::nullopt}, {50, Band::m6},
      {143.99999, Band::m6},    {144, Band::m2},
      {219.99999, Band::m2},    {220, Band::m1_25},
      {419.99999, Band::m1_25}, {420, Band::cm70},
      {1199.99999, Band::cm70}, {1200, Band::cm23},
      {2000, Band::cm23},       {2000.00001, Band::cm13},
      {2400, Band::cm13},       {0, std::nullopt},
      {-145, std::nullopt},     {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const BandCase& c : cases) EXPECT_EQ(ft736::band_of(c.mhz), c.band) << c.mhz;
}

TEST(Ft736Table, EveryBandsOwnRangeCountsAsThatBand) {
  for (const ft736::BandFacts& b : ft736::bands) {
    EXPECT_EQ(ft736::band_of(static_cast<double>(b.low_hz) / 1e6), b.band) << b.name;
    // For the converter's band only the lower edge is checked; its upper edge and power limits are
    // skipped.
    if (ft736::through_converter(b)) continue;
    EXPECT_EQ(ft736::band_of(static_cast<double>(b.high_hz) / 1e6), b.band) << b.name;
    EXPECT_LT(b.tx_low_mw, b.tx_high_mw) << b.name;
  }
}

}  // namespace
}  // namespace kestrel::radio
