// The line's health as the radio's replies show it: a radio that stays silent
// for a few polling rounds, replies that make no sense, the port going away,
// polling off. Each change is said once, on the error window and in the status
// line, the title carries it, and it clears once the radio answers again.
#include "radio/link_health.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/started_station.hpp"
#include "radio/smeter.hpp"

namespace kestrel::program {
namespace {

using radio::LinkState;
using radio::silent_rounds;

const std::string title = "QQ0ZZZ FT736 Control Program \u2014 /dev/null";
const std::string no_reply = "no reply from the radio on /dev/null: is it on, and is the cable in?";
const std::string not_understood =
    "the radio's replies on /dev/null are not understood: check the baud rate (4800) and the cable";
const std::string answers_again = "the radio on /dev/null answers again";
const std::string unchecked =
    "S-meter polling is off: whether the radio on /dev/null answers cannot be checked";

// The radio's answers to one polling round.
const std::string answered_round = "00 00 00 00 E7 40 00 00 00 F7";

struct LinkHealth : ::testing::Test {
  StartedStation s;
  ui::MainWindow& m = s.m;

  // One polling round, and what the radio sends back after it ("": nothing).
  void round(const std::string& reply = "") {
    m.Timer1.tick();
    if (!reply.empty()) s.r.serial.receive(reply);
  }
  void rounds(int n, const std::string& reply = "") {
    for (int i = 0; i < n; ++i) round(reply);
  }
  LinkState state() const { return s.k.link_health.state; }
  // Error-window lines ending in `text` (each line starts with its date and time).
  std::size_t said(const std::string& text) const {
    return static_cast<std::size_t>(
        std::count_if(s.errors().begin(), s.errors().end(), [&](const std::string& line) {
          return line.size() >= text.size() &&
                 line.compare(line.size() - text.size(), text.size(), text) == 0;
        }));
  }
  // The status line's notice: the time of day, then the text.
  std::string notice() const { return m.lbl_notice.caption(); }
};

TEST_F(LinkHealth, ARadioThatNeverAnswersIsSaidOnceAfterThreeSilentRounds) {
  ASSERT_TRUE(m.Timer1.enabled()) << "the example station polls";
  EXPECT_EQ(m.lbl_link_health.caption(), "waiting for the radio's first reply");
  rounds(silent_rounds);
  EXPECT_EQ(state(), LinkState::waiting) << "three rounds out, none judged yet";
  EXPECT_EQ(said(no_reply), 0u);

  round();
  EXPECT_EQ(state(), LinkState::no_reply);
  rounds(10);
  EXPECT_EQ(said(no_reply), 1u) << "said once, not every round";
  EXPECT_EQ(m.caption(), title + " \u2014 no reply from the radio");
  EXPECT_EQ(m.lbl_link_health.caption(), "no reply from the radio");
  EXPECT_EQ(notice(), "10:30:00  " + no_reply);
  EXPECT_TRUE(s.r.take_frames().size() >= 2u * 14) << "polling goes on meanwhile";
}

TEST_F(LinkHealth, TheNoticeClearsOnceWhenTheRadioAnswersAgain) {
  rounds(silent_rounds + 1);
  ASSERT_EQ(state(), LinkState::no_reply);
  s.r.serial.receive("00 00 00 00 E7");
  EXPECT_EQ(state(), LinkState::answering);
  rounds(5, answered_round);
  EXPECT_EQ(said(answers_again), 1u);
  EXPECT_EQ(m.caption(), title);
  EXPECT_EQ(m.lbl_link_health.caption(), "the radio answers");
  EXPECT_EQ(notice(), "10:30:00  " + answers_again);

  // Silent again: said again, once.
  rounds(silent_rounds + 3);
  EXPECT_EQ(said(no_reply), 2u);
}

TEST_F(LinkHealth, ARadioThatAnswersIsNeverSaidToBeSilent) {
  // Each round's replies come late, after the next round has gone out: the
  // replies are never matched to the queries, any reply counts.
  rounds(20, answered_round);
  EXPECT_EQ(state(), LinkState::answering);
  // The first answer is no news.
  EXPECT_EQ(said(answers_again), 0u);
  EXPECT_EQ(m.caption(), title);
  for (const std::string& line : s.errors())
    EXPECT_EQ(line.find("radio on /dev/null"), std::string::npos) << line;
}

// What comes back when the line is wrong: the baud rate, the cable, another device.
struct Garbled {
  const char* name;
  std::string each_round;
};

class RepliesNotUnderstood : public LinkHealth, public ::testing::WithParamInterface<Garbled> {};

TEST_P(RepliesNotUnderstood, AreSaidOnceAndClearWhenTheRadioAnswers) {
  rounds(silent_rounds + 1, GetParam().each_round);
  EXPECT_EQ(state(), LinkState::not_understood);
  rounds(6, GetParam().each_round);
  EXPECT_EQ(said(not_understood), 1u);
  EXPECT_EQ(said(no_reply), 0u) << "bytes did come back";
  EXPECT_EQ(m.caption(), title + " \u2014 the radio's replies are not understood");
  EXPECT_EQ(notice(), "10:30:00  " + not_understood);

  // The radio's own replies again: the stray bytes still waiting go first.
  round(answered_round);
  EXPECT_EQ(state(), LinkState::answering);
  EXPECT_EQ(said(answers_again), 1u);
  EXPECT_EQ(m.caption(), title);
}

INSTANTIATE_TEST_SUITE_P(Line, RepliesNotUnderstood,
                         ::testing::Values(Garbled{"OfAKindTheRadioNeverSends",
                                                   "00 00 00 00 5A 12 00 00 00 3C"},
                                           Garbled{"CutShort", "00 00 E7 40 00 F7"},
                                           Garbled{"AtTheWrongSpeed", "FE 80 1C F8 00 E0 80"},
                                           Garbled{"TooFewEverToMakeAReply", "80"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkHealth, AStrayByteAmongRepliesIsNoFault) {
  rounds(10, "00 00 00 00 E7 FF 40 00 00 00 F7");
  EXPECT_EQ(state(), LinkState::answering);
  EXPECT_EQ(said(not_understood), 0u);
}

TEST_F(LinkHealth, APortThatGoesIsThePortsNewsAndTheCountStartsAfreshWhenItIsBack) {
  rounds(2);
  s.r.serial.set_open(false);
  s.r.serial.on_failure("the device stopped answering");
  EXPECT_EQ(state(), LinkState::port_gone);
  EXPECT_EQ(m.lbl_link_health.caption(), "the serial port is gone");
  EXPECT_EQ(m.caption(), "QQ0ZZZ FT736 Control Program \u2014 no port open");
  EXPECT_NE(notice().find("The serial port /dev/null is gone (the device stopped answering)"),
            std::string::npos);
  rounds(10);
  EXPECT_EQ(said(no_reply), 0u) << "the silence of a port that is gone is the port's";

  s.r.serial.set_open(true);
  s.r.serial.on_restored();
  EXPECT_EQ(state(), LinkState::waiting);
  EXPECT_NE(notice().find("is back; the radio is set to what the window shows"), std::string::npos);
  rounds(silent_rounds);
  EXPECT_EQ(state(), LinkState::waiting) << "counted from the port's return";
  round();
  EXPECT_EQ(said(no_reply), 1u);
}

TEST_F(LinkHealth, PollingOffFromTheMenuLeavesNothingToJudgeAndOnAgainStartsAfresh) {
  rounds(silent_rounds + 1);
  ASSERT_EQ(state(), LinkState::no_reply);
  m.menu_s_meter_disabled.click();
  EXPECT_EQ(state(), LinkState::unchecked);
  EXPECT_EQ(m.caption(), title) << "what cannot be known is no fault";
  EXPECT_EQ(m.lbl_link_health.caption(), "not checked: S-meter polling is off");
  EXPECT_EQ(said(unchecked), 1u);

  m.menu_s_meter_enabled.click();
  EXPECT_EQ(state(), LinkState::waiting);
  rounds(silent_rounds);
  EXPECT_EQ(said(no_reply), 1u);
  round();
  EXPECT_EQ(said(no_reply), 2u);
}

TEST(LinkHealthAtStartUp, WithPollingOffTheStationSaysOnceThatTheLinkCannotBeChecked) {
  test::Rig r;
  std::string config = example_file("ft736.cfg");
  const std::string polling_on = "\r\n\"TRUE\"\r\n";
  config.replace(config.find(polling_on), polling_on.size(), "\r\n\"FALSE\"\r\n");
  r.dir.write("ft736.cfg", config);
  program::start_program(r.k);
  ASSERT_EQ(r.k.st.smeter_polling, "FALSE");
  EXPECT_EQ(r.k.link_health.state, LinkState::unchecked);
  const auto& lines = r.k.frm_errors.txt_lines.items();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.ends_with(unchecked); }),
            1);
  EXPECT_EQ(r.k.frm_main.lbl_notice.caption(), "10:30:00  " + unchecked);
  EXPECT_EQ(r.k.frm_main.lbl_link_health.caption(), "not checked: S-meter polling is off");
  EXPECT_EQ(r.k.frm_main.caption(), title);
}

}  // namespace
}  // namespace kestrel::program
