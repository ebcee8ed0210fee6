// A radio that is heard, or not, on the real binary: the virtual radio on a
// pseudo-terminal stays silent (switched off, the cable out) or mangles its
// replies, and KESTREL says so within a few polling rounds, in the title and on
// standard error, and says once more when the radio answers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/e2e_support.hpp"
#include "e2e/x_display.hpp"
#include "radio/link_health.hpp"

namespace kestrel::e2e {
namespace {

// Start-up, then three silent polling rounds of a second and the fourth that
// judges them, with room for a loaded machine.
constexpr int rounds_ms = wait_ms + 5000;
constexpr std::size_t silent_rounds = radio::silent_rounds;

std::string no_reply(const std::string& device) {
  return "no reply from the radio on " + device + ": is it on, and is the cable in?";
}
std::string answers_again(const std::string& device) {
  return "the radio on " + device + " answers again";
}

// The polling rounds the radio has been asked so far (one S-meter query each).
std::size_t rounds_asked(const SimOnPty& sim) {
  const Frames frames = sim.frames();
  return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), "00 00 00 00 F7"));
}

// Waits until `more` polling rounds beyond those asked already have gone out.
bool more_rounds(const SimOnPty& sim, std::size_t more) {
  const std::size_t target = rounds_asked(sim) + more;
  return test::run_events_until([&] { return rounds_asked(sim) >= target; },
                                static_cast<int>(more) * 1000 + wait_ms);
}

// KESTREL's standard output and error so far, gathered (each read takes what is new).
struct Said {
  Kestrel& kestrel;
  std::string text;
  bool contains(const std::string& what, int ms = rounds_ms) {
    return test::run_events_until(
        [&] {
          text += kestrel.output();
          return text.find(what) != std::string::npos;
        },
        ms);
  }
  std::size_t count(const std::string& what) {
    text += kestrel.output();
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
};

// The example station, S-meter polling on, headless: every notice is a line
// on standard error.
struct HeadlessPolling : ::testing::Test {
  void start(const SimOnPty& sim) {
    ASSERT_FALSE(sim.path().empty());
    dir.write("ft736.cfg", example_file("ft736.cfg"));
    kestrel.emplace(dir.path(),
                    QStringList{"--headless", "--device", QString::fromStdString(sim.path())});
    said.emplace(Said{*kestrel, {}});
  }
  void TearDown() override {
    if (!kestrel) return;
    EXPECT_TRUE(kestrel->terminate()) << said->text;
  }
  test::TempDir dir;
  std::optional<Kestrel> kestrel;
  std::optional<Said> said;
};

TEST_F(HeadlessPolling, ASilentRadioIsSaidOnStandardErrorOnceAndSoIsItsAnswer) {
  SimOnPty sim(dir.path() / "wire.hex", {"--silent"});
  start(sim);
  ASSERT_TRUE(said->contains(no_reply(sim.path()))) << said->text;
  // The queries go on meanwhile: the radio is asked, and it is only silent.
  EXPECT_TRUE(wait_for_frame(sim, "00 00 00 00 F7"));

  ASSERT_TRUE(sim.toggle_answering());
  ASSERT_TRUE(said->contains(answers_again(sim.path()))) << said->text;
  ASSERT_TRUE(more_rounds(sim, 2 * silent_rounds));
  EXPECT_EQ(said->count(no_reply(sim.path())), 1u) << said->text;
  EXPECT_EQ(said->count(answers_again(sim.path())), 1u) << said->text;
}

TEST_F(HeadlessPolling, RepliesThatLoseABytePointAtTheBaudRateAndTheCable) {
  SimOnPty sim(dir.path() / "wire.hex", {"--garble"});
  start(sim);
  const std::string not_understood = "the radio's replies on " + sim.path() +
                                     " are not understood: check the baud rate (4800) and the "
                                     "cable";
  ASSERT_TRUE(said->contains(not_understood)) << said->text;
  EXPECT_EQ(said->count(no_reply(sim.path())), 0u) << "bytes did come back";
}

TEST_F(HeadlessPolling, ARadioThatAnswersIsNeverSaidToBeSilent) {
  SimOnPty sim(dir.path() / "wire.hex");
  start(sim);
  // Enough rounds for a silence to have been judged twice over.
  ASSERT_TRUE(more_rounds(sim, 2 * silent_rounds + 2));
  EXPECT_EQ(said->count("no reply from the radio"), 0u) << said->text;
  EXPECT_EQ(said->count("not understood"), 0u) << said->text;
}

// On a display: the title carries the port and the health, as a window list
// and a glance at the screen show it.
struct SilentRadioOnScreen : Station {
  void SetUp() override {
    if (!xdo.usable()) GTEST_SKIP() << "needs Xvfb and xdotool to read KESTREL's title";
    display = x.display();
    config = example_file("ft736.cfg");  // polling on
  }
  Xvfb x;
  XdoTool xdo{x.display()};
  SimOnPty sim{dir.path() / "wire.hex", {"--silent"}};
};

TEST_F(SilentRadioOnScreen, TheTitleSaysNoReplyUntilTheRadioAnswers) {
  ASSERT_FALSE(sim.path().empty());
  start(sim.path(), [this] { return sim.frames(); });
  const std::string port_title = "FT736 Control Program \u2014 " + sim.path();
  ASSERT_FALSE(
      xdo.wait_for_window(port_title + " \u2014 no reply from the radio$", rounds_ms).empty())
      << kestrel->output();

  ASSERT_TRUE(sim.toggle_answering());
  EXPECT_TRUE(test::run_events_until(
      [&] {
        return !xdo.windows(port_title + "$").empty() &&
               xdo.windows("no reply from the radio").empty();
      },
      rounds_ms));
}

}  // namespace
}  // namespace kestrel::e2e
