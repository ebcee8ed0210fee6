/*
 * Checks how AQS files, the own callsign, buttons and digital messages become radio frames, and
 * how received blocks become message boxes. Each test builds a fresh rig of fakes, sets state,
 * files or prompt answers on it, then calls a load function, clicks a control or fires the
 * received-message hook. Results are read back from the rig as bare frames, or as the full
 * transcript where the waits between frames matter too. Frames accumulate until they are taken or
 * cleared, so a test with several steps must empty the record between them.
 */
#include "features/aqs.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kestrel::features {
namespace {

using Entries = std::vector<std::string>;

// The 3 must equal the cat_delay_count that AqsRig sets, or no expected transcript will match.
constexpr const char* P = "pace 3";

// A rig whose every frame is preceded by "pace 3", so delays of their own show
// as extra pace entries.
struct AqsRig : test::Rig {
  AqsRig() { k.st.cat_delay_count = 3; }
};

// The transcript entries of frames sent through the paced send routine.
Entries sent(std::initializer_list<const char*> frames) {
  // Each frame yields two entries, its wait and itself, which is the basis for the entry counts
  // checked further down.
  Entries out;
  for (const char* f : frames) {
    out.push_back(P);
    out.push_back(f);
  }
  return out;
}

// Takes the left side by value, so a chain of additions grows a copy and leaves its operands
// unchanged.
Entries operator+(Entries a, const Entries& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Entries paces(int n) { return Entries(static_cast<std::size_t>(n), P); }

// One directory callsign: a delay, the first half, a delay, the second half.
Entries directory_entry(const char* first, const char* second) {
  // Six entries in total: each half has one wait of its own plus the one that precedes any sent
  // frame, so two equal pace entries stand before each half.
  return paces(1) + sent({first}) + paces(1) + sent({second});
}

// One group: a delay, then the group frame.
Entries group_entry(const char* frame) { return paces(1) + sent({frame}); }

TEST(AqsStartup, WithoutFilesAqsGoesOnAndOffOnceAroundTheOwnCallsign) {
  AqsRig r;
  r.k.st.callsign = "W1AW";
  aqs_startup_load(r.k);
  // The callsign is padded to eight characters and split in two: "W1AW" fills the first frame and
  // four spaces (20) fill the second. Five further waits must pass before digital squelch and then
  // AQS are switched off.
  EXPECT_EQ(r.transcript.entries, sent({"00 00 00 00 0B", "57 31 41 57 05", "20 20 20 20 F5"}) +
                                      paces(5) + sent({"00 00 00 00 8C", "00 00 00 00 8B"}));
  EXPECT_EQ(r.k.st.callsign, "W1AW    ") << "the padded callsign is kept";
  EXPECT_EQ(r.k.frm_main.lbl_help.caption(), "AQS Load done");
  EXPECT_EQ(r.k.st.aqs_on, "OFF");
  EXPECT_EQ(r.k.st.dsql_on, "OFF");
  EXPECT_FALSE(r.k.frm_main.frm_aqs.visible());
  EXPECT_FALSE(r.k.frm_main.Menu_aqs.enabled());
  EXPECT_TRUE(r.prompts.messages.empty());
  EXPECT_TRUE(r.k.frm_errors.txt_lines.items().empty()) << "missing files are normal";
}

TEST(AqsStartup, AnEmptyCallsignSendsNoCallsignFrames) {
  AqsRig r;
  aqs_startup_load(r.k);
  // Padding must not be applied to an empty callsign: eight spaces would go out as two blank
  // frames and replace the empty state checked below.
  EXPECT_EQ(r.transcript.entries,
            sent({"00 00 00 00 0B"}) + paces(5) + sent({"00 00 00 00 8C", "00 00 00 00 8B"}));
  EXPECT_EQ(r.k.st.callsign, "");
}

TEST(AqsStartup, LoadsBothFilesFoundWithoutRegardToCase) {
  AqsRig r;
  r.k.st.callsign = "QQ0ZZZ";
  r.dir.write("aqscall.dat", "# directory\r\nTEST\r\n\r\nK1ABCDEFGH\r\n");
  r.dir.write("AqsGroup.Dat", "7\n# club\n99\n12345\n");
  aqs_startup_load(r.k);
  // Comment and blank lines take no slot, so K1ABCDEFGH gets slot 1 and is cut to K1ABCDEF. The
  // slot sits in the high digit of the second half's last byte (15), while the first half ends in
  // 05 whatever the slot. Groups are filled with zeros to five digits, so 99 becomes 00099 and is
  // sent as 00 09 90, with its slot in the high digit before the 4.
  EXPECT_EQ(r.transcript.entries, sent({"00 00 00 00 0B", "51 51 30 5A 05", "5A 5A 20 20 F5"}) +
                                      directory_entry("54 45 53 54 05", "20 20 20 20 05") +
                                      directory_entry("4B 31 41 42 05", "43 44 45 46 15") +
                                      group_entry("00 00 70 00 04") +
                                      group_entry("00 09 90 00 14") +
                                      group_entry("12 34 50 00 24") + paces(5) +
                                      sent({"00 00 00 00 8C", "00 00 00 00 8B"}));
  EXPECT_EQ(r.k.frm_main.lbl_help.caption(), "AQS Load done");
}

TEST(AqsCallsigns, OnlyFifteenFitTheRestAreReported) {
  AqsRig r;
  std::string file;
  for (char c = 'A'; c <= 'Q'; ++c) file += std::string("CALL") + c + "\r\n";  // 17 entries
  r.dir.write("AQSCALL.DAT", file);
  ASSERT_TRUE(aqs_load_callsigns(r.k));
  auto frames = r.frames();
  ASSERT_EQ(frames.size(), 30u);
  // Two frames per callsign put slot 14 at indexes 28 and 29. It holds the fifteenth name, CALLO,
  // whose O is the 4F of the second half.
  EXPECT_EQ(frames[28], "43 41 4C 4C 05");
  EXPECT_EQ(frames[29], "4F 20 20 20 E5") << "slot 14 is the last directory slot";
  // A sixteenth entry would be slot 15, whose second half would end in F5 and so be taken for the
  // own callsign.
  for (const auto& f : frames) EXPECT_FALSE(f.ends_with("F5")) << "F5 is the own callsign's";
  EXPECT_EQ(r.transcript.entries.size(), 15u * 6u) << "no delays for entries not loaded";
  EXPECT_NE(r.last_error().find("not loaded: CALLP, CALLQ"), std::string::npos) << r.last_error();
}

TEST(AqsCallsigns, WhitespaceOnlyLinesTakeNoSlot) {
  AqsRig r;
  r.dir.write("AQSCALL.DAT", "   \nAB\n");
  ASSERT_TRUE(aqs_load_callsigns(r.k));
  // AB ends up in slot 0, since a slot used by the blank line would make its second half end in
  // 15.
  EXPECT_EQ(r.frames(), (Entries{"41 42 20 20 05", "20 20 20 20 05"}));
}

TEST(AqsOwnCallsign, LongerCallsignsSendTheirFirstEightAndPaddingIsNotRepeated) {
  AqsRig r;
  r.k.st.callsign = "AB1CDEFGHIJ";
  aqs_send_own_callsign(r.k);
  EXPECT_EQ(r.take_frames(), (Entries{"41 42 31 43 05", "44 45 46 47 F5"}));
  // Cutting applies to what is sent, not to the stored callsign, whereas padding a short one does
  // change the stored value.
  EXPECT_EQ(r.k.st.callsign, "AB1CDEFGHIJ");
  r.k.st.callsign = "G4X";
  aqs_send_own_callsign(r.k);
  // The second call starts from the already padded "G4X     " and must send the same two frames
  // again.
  aqs_send_own_callsign(r.k);
  EXPECT_EQ(r.k.st.callsign, "G4X     ");
  EXPECT_EQ(r.frames(),
            (Entries{"47 34 58 20 05", "20 20 20 20 F5", "47 34 58 20 05", "20 20 20 20 F5"}));
}

TEST(AqsGroups, ATwelveLineFileLoadsTen) {
  AqsRig r;
  std::string file;
  for (int i = 1; i <= 12; ++i) file += std::to_string(i) + "\r\n";
  r.dir.write("AQSGROUP.DAT", file);
  ASSERT_TRUE(aqs_load_groups(r.k));
  auto frames = r.frames();
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[0], "00 00 10 00 04");
  // The tenth line, 10, becomes 00010 and goes to slot 9, the highest used here.
  EXPECT_EQ(frames[9], "00 01 00 00 94");
  EXPECT_EQ(r.transcript.entries.size(), 10u * 3u) << "no delay for lines past the tenth";
}

struct MalformedGroups {
  const char* name;
  const char* file;
  Entries frames;
  Entries messages;
  const char* error;  // part of the error-window line
  // GoogleTest finds this friend through its argument and prints the case name in failures instead
  // of the raw bytes of the struct.
  friend void PrintTo(const MalformedGroups& c, std::ostream* os) { *os << c.name; }
};

class AqsGroupsMalformed : public testing::TestWithParam<MalformedGroups> {};

TEST_P(AqsGroupsMalformed, AreNeverSentAsGarbage) {
  const auto& c = GetParam();
  AqsRig r;
  r.dir.write("AQSGROUP.DAT", c.file);
  // A bad line does not make the load fail: it still returns true, and the problem shows in the
  // error window and, for a number that is too long, in a message box.
  ASSERT_TRUE(aqs_load_groups(r.k));
  EXPECT_EQ(r.frames(), c.frames);
  EXPECT_EQ(r.prompts.messages, c.messages);
  EXPECT_NE(r.last_error().find(c.error), std::string::npos) << r.last_error();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AqsGroupsMalformed,
    testing::Values(MalformedGroups{"SixDigitsStopTheLoadEarlierEntriesStay",
                                    "11\n123456\n22\n",
                                    {"00 01 10 00 04"},
                                    {"AQS Group number too long - 5 digit max!"},
                                    "line 2 \"123456\": more than 5 digits"},
                    MalformedGroups{"NonDigitsAreSkippedAndTakeNoSlot",
                                    "12a\n-5\n 33 \n",
                                    {"00 03 30 00 04"},
                                    {},
                                    "line 2 \"-5\": not a group number"},
                    MalformedGroups{"ASpaceInsideIsNotADigit",
                                    "1 2\n4\n",
                                    {"00 00 40 00 04"},
                                    {},
                                    "line 1 \"1 2\": not a group number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AqsButtons, OnOffTogglesAqsWithColoursFrameAndMenu) {
  AqsRig r;
  auto& m = r.k.frm_main;
  m.cmd_aqs.click();
  EXPECT_EQ(r.k.st.aqs_on, "ON");
  EXPECT_EQ(m.cmd_aqs.back_colour(), ui::rgb(255, 128, 0));
  EXPECT_TRUE(m.frm_aqs.visible());
  EXPECT_TRUE(m.Menu_aqs.enabled());
  EXPECT_EQ(r.take_frames(), (Entries{"00 00 00 00 0B"}));
  m.cmd_aqs.click();
  EXPECT_EQ(r.k.st.aqs_on, "OFF");
  EXPECT_EQ(m.cmd_aqs.back_colour(), ui::colour::light_grey);
  EXPECT_FALSE(m.frm_aqs.visible());
  EXPECT_FALSE(m.Menu_aqs.enabled());
  // Switching AQS off sends the digital squelch off frame first, even though the squelch was not
  // on here.
  EXPECT_EQ(r.frames(), (Entries{"00 00 00 00 8C", "00 00 00 00 8B"}));
}

TEST(AqsButtons, DigitalSquelchSwitchesAqsOnWithItAndOffAlone) {
  AqsRig r;
  auto& m = r.k.frm_main;
  m.cmd_digital_squelch.click();
  // The squelch needs AQS, so from the off state one click sends AQS on before squelch on.
  EXPECT_EQ(r.take_frames(), (Entries{"00 00 00 00 0B", "00 00 00 00 0C"}));
  EXPECT_EQ(r.k.st.dsql_on, "ON");
  EXPECT_EQ(r.k.st.aqs_on, "ON");
  EXPECT_FALSE(m.panel_mox.visible()) << "no keying while the digital squelch is on";
  EXPECT_EQ(m.cmd_digital_squelch.back_colour(), ui::colour::green);

  m.cmd_digital_squelch.click();
  EXPECT_EQ(r.take_frames(), (Entries{"00 00 00 00 8C"}));
  EXPECT_EQ(r.k.st.dsql_on, "OFF");
  EXPECT_EQ(r.k.st.aqs_on, "ON") << "AQS stays on";
  EXPECT_TRUE(m.panel_mox.visible());
  EXPECT_EQ(m.cmd_digital_squelch.back_colour(), ui::colour::light_grey);

  // Turns the squelch on again so that the AQS button has an active squelch to clear.
  m.cmd_digital_squelch.click();
  r.take_frames();
  m.cmd_aqs.click();
  EXPECT_EQ(r.frames(), (Entries{"00 00 00 00 8C", "00 00 00 00 8B"}))
      << "AQS off switches the digital squelch off first";
  // The two frames above also go out when the squelch was never on, so this state is what shows
  // that it was cleared.
  EXPECT_EQ(r.k.st.dsql_on, "OFF");
}

TEST(AqsButtons, ChannelAccessCallOnClickOnlyAndReset) {
  AqsRig r;
  auto& m = r.k.frm_main;
  m.cmd_send_cac.click();
  EXPECT_EQ(r.take_frames(), (Entries{"00 00 00 00 0D"}));
  // An operator's double click: the first click, then the double click.
  m.cmd_send_cac.click();
  // The double click event must add nothing to the click before it, or one gesture would send the
  // call twice.
  m.cmd_send_cac.double_click();
  EXPECT_EQ(r.take_frames(), (Entries{"00 00 00 00 0D"}));
  m.cmd_aqs_reset.click();
  EXPECT_EQ(r.transcript.entries, sent({"00 00 00 00 8D"}));
}

TEST(AqsMessage, HelloGoesOutKeyedWithTheDocumentedCommandsAndPauses) {
  AqsRig r;
  r.prompts.answers = {"HELLO"};
  r.k.frm_main.cmd_aqs_dig_msg.click();
  ASSERT_EQ(r.prompts.prompts, (Entries{"Digital Message?"}));
  EXPECT_EQ(r.prompts.titles, (Entries{"KESTREL"}));
  // HELLO is padded with spaces to fourteen characters and spread over four frames as 3, 3, 4 and
  // 4. The first three end in 16, 26 and 36 whatever the slot; the last carries the slot, 46 for
  // slot 1. Ten waits follow before the radio is unkeyed.
  EXPECT_EQ(r.transcript.entries, sent({"00 00 00 00 08", "48 45 4C 16", "4C 4F 20 26",
                                        "20 20 20 20 36", "20 20 20 20 46"}) +
                                      paces(10) + sent({"00 00 00 00 88"}));
  EXPECT_EQ(r.k.st.mox_on, "FALSE");
  // The slot has already moved on, ready for the next message.
  EXPECT_EQ(r.k.st.aqs_msg_slot, 2);
}

TEST(AqsMessage, SlotsRunOneToFourAndRoundAndAnEmptyAnswerStillUsesOne) {
  AqsRig r;
  r.prompts.answers = {"HELLO", "HELLO", "", "HELLO", "HELLO"};
  std::vector<std::string> slot_frames;
  for (int i = 0; i < 5; ++i) {
    r.k.frm_main.cmd_aqs_dig_msg.click();
    auto frames = r.take_frames();
    // Index 4 is the last text frame, after the keying frame and three text frames, and is the one
    // that tells the slots apart. The empty answer sends nothing yet uses up slot 3, so 66 is
    // missing between 56 and 76, and the fifth message is back at 46.
    slot_frames.push_back(frames.empty() ? "nothing" : frames[4]);
  }
  EXPECT_EQ(slot_frames, (Entries{"20 20 20 20 46", "20 20 20 20 56", "nothing", "20 20 20 20 76",
                                  "20 20 20 20 46"}));
}

TEST(AqsMessage, LongTextIsCutToFourteenCharacters) {
  AqsRig r;
  r.prompts.answers = {"ABCDEFGHIJKLMNOPQ"};
  r.k.frm_main.cmd_aqs_dig_msg.click();
  auto frames = r.frames();
  ASSERT_EQ(frames.size(), 6u);
  // The first and last of the six frames key and unkey the radio, so they are left out. O, P and Q
  // are dropped.
  EXPECT_EQ(Entries(frames.begin() + 1, frames.end() - 1),
            (Entries{"41 42 43 16", "44 45 46 26", "47 48 49 4A 36", "4B 4C 4D 4E 46"}));
}

TEST(AqsMessage, UnwrittenMessageCommandsAreReportedAndTheRadioIsUnkeyed) {
  AqsRig r;
  // Makes the serial writes fail, the keying included. The keyed state must still be cleared and
  // the slot still advance.
  r.serial.fail_write = true;
  r.prompts.answers = {"HELLO"};
  r.k.frm_main.cmd_aqs_dig_msg.click();
  bool reported = false;
  // Searches the whole window, as the failed writes may have added other lines around this one.
  for (const auto& line : r.k.frm_errors.txt_lines.items())
    reported =
        reported || line.find("AQS message commands could not be written") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(r.k.st.mox_on, "FALSE");
  EXPECT_EQ(r.k.st.aqs_msg_slot, 2);
}

TEST(AqsMessage, DigitalSquelchIsSwitchedOffBeforeKeying) {
  AqsRig r;
  r.k.frm_main.cmd_digital_squelch.click();
  r.take_frames();
  r.prompts.answers = {"HI"};
  r.k.frm_main.cmd_aqs_dig_msg.click();
  auto frames = r.frames();
  ASSERT_GE(frames.size(), 2u);
  // Squelch off has to reach the radio before the keying frame, so the order is checked and not
  // just the presence of both.
  EXPECT_EQ(frames[0], "00 00 00 00 8C");
  EXPECT_EQ(frames[1], "00 00 00 00 08");
}

struct Received {
  const char* name;
  std::string aqs_on;
  std::string block;  // hex
  Entries messages;
  friend void PrintTo(const Received& c, std::ostream* os) { *os << c.name; }
};

class AqsReceived : public testing::TestWithParam<Received> {};

// Fourteen bytes of text; each case appends the byte or bytes that decide whether the block counts
// as a message.
const std::string hello14 = "48 45 4C 4C 4F 20 54 48 45 52 45 20 20 21";  // "HELLO THERE  !"

TEST_P(AqsReceived, ShownAfterPendingEventsRun) {
  const auto& c = GetParam();
  AqsRig r;
  r.k.st.aqs_on = c.aqs_on;
  // A starting value that no case can produce, so the check for 0 below also fails if pending
  // events never run.
  std::size_t shown_before_events = 99;
  r.prompts.on_do_events = [&] { shown_before_events = r.prompts.messages.size(); };
  // Stops the test here if no handler is installed, before an empty hook gets called.
  ASSERT_TRUE(r.k.hooks.aqs_message);
  r.k.hooks.aqs_message(test::unhex(c.block));
  EXPECT_EQ(r.prompts.messages, c.messages);
  if (!c.messages.empty()) {
    EXPECT_EQ(shown_before_events, 0u);
  }
  EXPECT_TRUE(r.frames().empty());
}

// The fifteenth byte selects the message number: 4F, 5F, 6F and 7F give 1 to 4, and F7 gives none.
// The length must be exactly fifteen, since the blocks of fourteen and sixteen bytes also end in
// 4F and are still ignored. The last case would be message 3, but AQS is off.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AqsReceived,
    testing::Values(
        Received{"Message1", "ON", hello14 + " 4F", {"Recieved aqs message 1 : HELLO THERE  !"}},
        Received{"Message2", "ON", hello14 + " 5F", {"Recieved aqs message 2 : HELLO THERE  !"}},
        Received{"Message3", "ON", hello14 + " 6F", {"Recieved aqs message 3 : HELLO THERE  !"}},
        Received{"Message4", "ON", hello14 + " 7F", {"Recieved aqs message 4 : HELLO THERE  !"}},
        Received{"OtherLastByte", "ON", hello14 + " F7", {}},
        Received{"FourteenBytes", "ON", "4C 4C 4F 20 54 48 45 52 45 20 20 21 20 4F", {}},
        Received{"SixteenBytes", "ON", hello14 + " 20 4F", {}},
        Received{"AqsOff", "OFF", hello14 + " 6F", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AqsMenu, AMissingFileIsNamedInAMessageBoxAndNothingIsSent) {
  AqsRig r;
  auto& m = r.k.frm_main;
  // AQS has to be on for the menu entries to act at all; the frame this click sends is then
  // cleared from the transcript. Unlike at start-up, where missing files pass silently, an
  // operator who asks for a file is told.
  m.cmd_aqs.click();
  r.transcript.clear();
  m.setup_aqs_read_callsign.click();
  m.Setup_read_group_file.click();
  ASSERT_EQ(r.prompts.messages.size(), 2u);
  EXPECT_NE(r.prompts.messages[0].find("AQSCALL.DAT"), std::string::npos) << r.prompts.messages[0];
  EXPECT_NE(r.prompts.messages[1].find("AQSGROUP.DAT"), std::string::npos) << r.prompts.messages[1];
  EXPECT_TRUE(r.transcript.entries.empty());
}

TEST(AqsMenu, LoadsThePresentFilesOnlyWhileAqsIsOn) {
  AqsRig r;
  auto& m = r.k.frm_main;
  r.dir.write("AQSCALL.DAT", "TEST\n");
  r.dir.write("AQSGROUP.DAT", "12345\n");
  m.setup_aqs_read_callsign.click();
  m.Setup_read_group_file.click();
  EXPECT_TRUE(r.frames().empty()) << "the AQS menu does nothing while AQS is off";
  m.cmd_aqs.click();
  r.transcript.clear();
  m.setup_aqs_read_callsign.click();
  m.Setup_read_group_file.click();
  // A load from the menu sends just the file entries, without the AQS on frame, the five waits or
  // the switching off that surround them at start-up.
  EXPECT_EQ(r.transcript.entries,
            directory_entry("54 45 53 54 05", "20 20 20 20 05") + group_entry("12 34 50 00 04"));
  EXPECT_TRUE(r.prompts.messages.empty());
}

}  // namespace
}  // namespace kestrel::features
