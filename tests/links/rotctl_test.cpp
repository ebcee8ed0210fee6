// The rotctld protocol without a socket: what goes to the daemon for each
// position shown, and what the error window is told. The daemon's answers are
// written as Hamlib 4.5's rotctld writes them.
#include "links/rotctl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel::links::rotctl {
namespace {

// dump_state of rotctld -m 1 (the dummy rotator), in the extended form.
constexpr const char* dummy_dump_state =
    "dump_state:\nrotctld Protocol Ver: 1\nRotor Model: 1\nMinimum Azimuth: -180.000000\n"
    "Maximum Azimuth: 450.000000\nMinimum Elevation: 0.000000\nMaximum Elevation: 90.000000\n"
    "South Zero: 0\nrot_type=AzEl\ndone\nRPRT 0\n";

TEST(RotctlCommand, DegreesGoToATenthWithTheAzimuthTurnedIntoTheRotatorsTravel) {
  const Limits once_round;  // 0..360, before the daemon has told its own
  const Limits half_each_way{-180, 180, 0, 90};
  const Limits overlap{-180, 450, 0, 90};
  const Limits over_the_top{0, 360, 0, 180};
  const Limits from_ten{0, 360, 10, 89.95};
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    Position p;
    Limits limits;
    const char* command;  // "" for nothing sent
  } rows[] = {
      {{123, 45}, once_round, "P 123.0 45.0\n"},
      {{123.46, 45.04}, once_round, "P 123.5 45.0\n"},
      {{359.96, 10}, once_round, "P 0.0 10.0\n"},
      {{360, 10}, once_round, "P 0.0 10.0\n"},
      {{-10, 5}, once_round, "P 350.0 5.0\n"},
      {{725, 5}, once_round, "P 5.0 5.0\n"},
      {{-0.04, 0.04}, once_round, "P 0.0 0.0\n"},
      {{10, 0}, once_round, "P 10.0 0.0\n"},
      {{270, 10}, half_each_way, "P -90.0 10.0\n"},
      {{180, 10}, half_each_way, "P 180.0 10.0\n"},
      {{270, 10}, overlap, "P 270.0 10.0\n"},
      // Elevation is held within the rotator's travel, to the tenth it is written in.
      {{10, 95}, once_round, "P 10.0 90.0\n"},
      {{10, 95}, over_the_top, "P 10.0 95.0\n"},
      {{10, 95}, from_ten, "P 10.0 89.9\n"},
      {{10, 5}, from_ten, "P 10.0 10.0\n"},
      {{10, 1e300}, once_round, "P 10.0 90.0\n"},
      {{10, -0.5}, once_round, ""},
      {{10, -0.04}, once_round, ""},
      {{inf, 10}, once_round, ""},
  };
  for (const Row& row : rows) {
    const std::optional<std::string> got = set_pos_command(row.p, row.limits);
    EXPECT_EQ(got.value_or(""), row.command) << row.p.azimuth << " " << row.p.elevation;
  }
}

// Antenna data can carry a number of hundreds of digits; the command still
// ends its line, or the daemon would read the next command into it.
TEST(RotctlCommand, AHugeElevationIsStillOneWholeLine) {
  const Limits no_top{0, 360, 0, std::numeric_limits<double>::infinity()};
  const std::optional<std::string> got = set_pos_command({10, 1e300}, no_top);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->substr(0, 8), "P 10.0 1");
  EXPECT_EQ(got->substr(got->size() - 3), ".0\n");
  EXPECT_EQ(got->find('\0'), std::string::npos);
  const std::optional<std::string> largest =
      set_pos_command({10, std::numeric_limits<double>::max()}, no_top);
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->find("inf"), std::string::npos);
}

TEST(RotctlCommand, TheAntennaDataIsReadAsTwoNumbersAroundTheBar) {
  struct Row {
    const char* text;
    std::optional<Position> p;
  } rows[] = {
      {" 123| 45", Position{123, 45}},
      {" 124|-2.5", Position{124, -2.5}},
      {"45|10", Position{45, 10}},
      {"123 45", std::nullopt},
      // A side that holds no number is not known: an elevation box still empty is not 0.
      {" 100|", std::nullopt},
      {"| 5", std::nullopt},
      {" 100| ", std::nullopt},
      {"north|up", std::nullopt},
      {" 100|.5", Position{100, 0.5}},
      {"+100|-0", Position{100, 0}},
  };
  for (const Row& row : rows) {
    const std::optional<Position> got = position_of(row.text);
    ASSERT_EQ(got.has_value(), row.p.has_value()) << row.text;
    if (!got) continue;
    EXPECT_EQ(got->azimuth, row.p->azimuth) << row.text;
    EXPECT_EQ(got->elevation, row.p->elevation) << row.text;
  }
}

TEST(RotctlLimits, BothFormsOfDumpStateAreReadAndAShortOneIsNot) {
  std::optional<Limits> extended =
      read_limits({"Minimum Azimuth: -180.000000", "Maximum Azimuth: 450.000000",
                   "Minimum Elevation: 0.000000", "Maximum Elevation: 90.000000"});
  ASSERT_TRUE(extended);
  EXPECT_EQ(extended->min_az, -180);
  EXPECT_EQ(extended->max_az, 450);
  std::optional<Limits> plain = read_limits({"1", "1", "min_az=0.000000", "max_az=360.000000",
                                             "min_el=-5.000000", "max_el=180.000000", "done"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->min_el, -5);
  EXPECT_EQ(plain->max_el, 180);
  EXPECT_FALSE(read_limits({"Minimum Azimuth: -180.000000", "Maximum Azimuth: 450.000000"}));
  EXPECT_FALSE(read_limits({"Minimum Azimuth: x", "Maximum Azimuth: 450.000000",
                            "Minimum Elevation: 0.000000", "Maximum Elevation: 90.000000"}));
}

TEST(RotctlErrors, ResultCodesReadAsHamlibsOwnTexts) {
  EXPECT_EQ(error_text(-1), "Invalid parameter");
  EXPECT_EQ(error_text(-9), "Command rejected by the rig");
  EXPECT_EQ(error_text(-20), "Rig is not powered on");
  EXPECT_EQ(error_text(-99), "Hamlib error -99");
}

// A link to the dummy rotator, connected and with its limits read.
struct OnTheDummy : ::testing::Test {
  void SetUp() override {
    link.where = "127.0.0.1:4533";
    EXPECT_EQ(connected(link).send, "+\\dump_state\n");
    EXPECT_EQ(received(link, dummy_dump_state).send, "");
  }
  // The position shown and the answer to it; what was sent.
  std::string show_answered(Position p, const char* answer = "RPRT 0\n") {
    std::string sent = shown(link, p).send;
    if (!sent.empty()) {
      Step step = received(link, answer);
      said.insert(said.end(), step.say.begin(), step.say.end());
    }
    return sent;
  }
  Link link;
  std::vector<std::string> said;
};

TEST_F(OnTheDummy, ARepeatedPositionSendsNothing) {
  EXPECT_EQ(show_answered({123, 45}), "P 123.0 45.0\n");
  EXPECT_EQ(show_answered({123, 45}), "");
  EXPECT_EQ(show_answered({123.01, 44.98}), "") << "the same to a tenth";
  EXPECT_EQ(show_answered({123.5, 45}), "P 123.5 45.0\n");
  EXPECT_TRUE(settled(link));
}

TEST_F(OnTheDummy, BelowTheHorizonNothingIsSentAndTheRotatorStaysAtTheLastPositionAbove) {
  EXPECT_EQ(show_answered({190, 0.5}), "P 190.0 0.5\n");
  EXPECT_EQ(show_answered({200, -2}), "");
  EXPECT_EQ(show_answered({205, -10}), "");
  EXPECT_TRUE(settled(link));
  lost(link, "The remote host closed the connection");
  connected(link);
  EXPECT_EQ(received(link, dummy_dump_state).send, "P 190.0 0.5\n");
}

TEST_F(OnTheDummy, OneCommandIsOutAtATimeAndOnlyTheNewestPositionFollows) {
  EXPECT_EQ(shown(link, {10, 1}).send, "P 10.0 1.0\n");
  EXPECT_EQ(shown(link, {11, 1}).send, "");
  EXPECT_EQ(shown(link, {12, 2}).send, "");
  EXPECT_FALSE(settled(link));
  // The answer comes in pieces, as TCP may deliver it.
  EXPECT_EQ(received(link, "RP").send, "");
  EXPECT_EQ(received(link, "RT 0\r\n").send, "P 12.0 2.0\n");
  EXPECT_EQ(received(link, "RPRT 0\n").send, "");
  EXPECT_TRUE(settled(link));
}

TEST_F(OnTheDummy, ARefusedPositionIsSaidOnceWithHamlibsTextAndNotSentAgainInARow) {
  EXPECT_EQ(show_answered({10, 45}, "RPRT -1\n"), "P 10.0 45.0\n");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0],
            "the rotator at 127.0.0.1:4533 refused azimuth 10.0, elevation 45.0: "
            "Invalid parameter");
  EXPECT_EQ(show_answered({10, 45}), "") << "a repeat";
  EXPECT_EQ(show_answered({20, 45}, "RPRT -9\n"), "P 20.0 45.0\n");
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[1].find("20.0, elevation 45.0: Command rejected by the rig"), std::string::npos)
      << said[1];
  // Refused again later, or after a reconnect: said no more.
  EXPECT_EQ(show_answered({10, 45}, "RPRT -1\n"), "P 10.0 45.0\n");
  lost(link, "Connection refused");
  connected(link);
  Step again = received(link, dummy_dump_state);
  EXPECT_EQ(again.send, "P 10.0 45.0\n");
  EXPECT_TRUE(received(link, "RPRT -1\n").say.empty());
  EXPECT_EQ(said.size(), 2u);
}

// The dummy stops at 90: a satellite overhead, given as 95 by a tracker that
// counts over the top, goes out as 90 with every azimuth, and nothing is refused.
TEST_F(OnTheDummy, AnElevationAboveTheRotatorsTopGoesOutAsItsTop) {
  EXPECT_EQ(show_answered({200, 95}), "P 200.0 90.0\n");
  EXPECT_EQ(show_answered({200, 93}), "") << "the same position to the rotator";
  EXPECT_EQ(show_answered({201, 95}), "P 201.0 90.0\n");
  EXPECT_TRUE(said.empty());
}

TEST(RotctlLink, TheDaemonsLimitsTurnTheAzimuth) {
  Link half;
  half.where = "rotator:4533";
  connected(half);
  EXPECT_EQ(shown(half, {270, 10}).send, "") << "the limits come first";
  EXPECT_EQ(received(half,
                     "dump_state:\nMinimum Azimuth: -180.000000\nMaximum Azimuth: 180.000000\n"
                     "Minimum Elevation: 0.000000\nMaximum Elevation: 90.000000\nRPRT 0\n")
                .send,
            "P -90.0 10.0\n");
}

TEST(RotctlLink, ADaemonWithoutDumpStateKeepsTheUsualLimits) {
  Link link;
  link.where = "127.0.0.1:4533";
  connected(link);
  shown(link, {270, 10});
  EXPECT_EQ(received(link, "RPRT -4\n").send, "P 270.0 10.0\n");
}

TEST(RotctlLink, ALostConnectionIsSaidOnceUntilItComesBack) {
  Link link;
  link.where = "127.0.0.1:4533";
  EXPECT_EQ(shown(link, {123, 45}).send, "") << "not connected";
  Step first = lost(link, "Connection refused");
  ASSERT_EQ(first.say.size(), 1u);
  EXPECT_EQ(first.say[0],
            "the rotator at 127.0.0.1:4533 cannot be reached (Connection refused); it is tried "
            "again every 5 s");
  EXPECT_TRUE(lost(link, "Connection refused").say.empty());
  EXPECT_TRUE(settled(link)) << "nothing can be waited for";

  Step back = connected(link);
  EXPECT_EQ(back.say, std::vector<std::string>{"the rotator at 127.0.0.1:4533 is connected again"});
  // The current position goes out again on the new connection.
  EXPECT_EQ(received(link, dummy_dump_state).send, "P 123.0 45.0\n");
  EXPECT_FALSE(settled(link));
  EXPECT_EQ(lost(link, "The remote host closed the connection").say.size(), 1u)
      << "a new loss is said again";
}

TEST(RotctlLink, AnAnswerNotAwaitedAndALineWithoutEndChangeNothing) {
  Link link;
  link.where = "127.0.0.1:4533";
  connected(link);
  received(link, dummy_dump_state);
  EXPECT_EQ(received(link, "RPRT -1\n").say.size(), 0u) << "nothing was asked";
  EXPECT_EQ(received(link, std::string(10000, 'x')).send, "");
  EXPECT_TRUE(link.partial.empty()) << "not stored without end";
  EXPECT_EQ(shown(link, {1, 2}).send, "P 1.0 2.0\n");
  EXPECT_TRUE(received(link, "RPRT 0\n").say.empty());
}

}  // namespace
}  // namespace kestrel::links::rotctl
