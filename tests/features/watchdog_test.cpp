/*
 * Exercises the transmit watchdog: a one-minute timer counts up to a chosen interval, then sends
 * the CAT frame that turns the transmitter off and starts counting again. WatchdogRig builds a
 * whole program around one interval, and its tick loop reduces the recorded frames to a list of
 * minutes, so most timing tests compare two short lists. The setup cases go through the prompt
 * instead, feeding typed answers in and reading the stored interval, the messages and the running
 * count back. Interval, count and transmit state live in the shared station object k.st, while the
 * menus, label and timer are checked on the main window.
 */
#include "features/watchdog.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kestrel::features {
namespace {

using Entries = std::vector<std::string>;

// The minutes must be in k.st before watchdog_setup runs, since setup reads them from there to set
// timer and menus. The delay count of 7 is what later shows up as "pace 7", and clearing the
// transcript afterwards leaves just what the ticks cause.
struct WatchdogRig : test::Rig {
  explicit WatchdogRig(app::Variant minutes) {
    k.st.cat_delay_count = 7;
    k.st.watchdog_minutes = std::move(minutes);
    watchdog_setup(k);
    transcript.clear();
  }
  // Ticks the one-minute timer n times and returns the minutes at which the
  // transmit-off frame went out.
  std::vector<int> minutes_that_unkey(int n) {
    // Frames are taken after each tick, so a frame counts for the minute that sent it. A single
    // frame other than transmit-off passes the size check but adds no minute to the result.
    std::vector<int> out;
    for (int minute = 1; minute <= n; ++minute) {
      k.frm_main.Watchdog_timer.tick();
      auto frames = take_frames();
      if (frames == std::vector<std::string>{"00 00 00 00 88"}) out.push_back(minute);
      EXPECT_TRUE(frames.empty() || frames.size() == 1) << "minute " << minute;
    }
    return out;
  }
};

// Zero means off, not "every tick": ten ticks bring no unkey and not even a pause in the
// transcript. The tick handler has to hold this by itself, because the loop ticks a timer that is
// disabled.
TEST(Watchdog, IntervalZeroLeavesTheMenuUnavailableAndSendsNothing) {
  WatchdogRig r{app::Variant::number(0)};
  const ui::MainWindow& m = r.k.frm_main;
  EXPECT_FALSE(m.Menu_watchdog.enabled());
  EXPECT_FALSE(m.Watchdog_timer.enabled());
  EXPECT_FALSE(m.menu_watchdog_enable.checked());
  EXPECT_TRUE(m.Menu_watchdog_disable.checked());
  EXPECT_FALSE(m.lbl_watchdog.visible()) << "no \"TX Watchdog On\" while it is off";
  EXPECT_TRUE(r.minutes_that_unkey(10).empty());
  EXPECT_TRUE(r.transcript.entries.empty());
}

// The count starts again after each unkey, so ten minutes at interval 3 give 3, 6 and 9, with one
// minute left over. The frame goes out whether mox_on says transmitting or not, and the flag ends
// as FALSE in both runs.
TEST(Watchdog, IntervalThreeUnkeysAtMinutesThreeSixNineWhateverTheTransmitter) {
  for (const char* mox : {"FALSE", "TRUE"}) {
    WatchdogRig r{app::Variant::number(3)};
    r.k.st.mox_on = mox;
    const ui::MainWindow& m = r.k.frm_main;
    EXPECT_TRUE(m.Menu_watchdog.enabled());
    EXPECT_TRUE(m.Watchdog_timer.enabled());
    EXPECT_EQ(m.Watchdog_timer.interval_ms(), 60000);
    EXPECT_TRUE(m.menu_watchdog_enable.checked());
    EXPECT_FALSE(m.Menu_watchdog_disable.checked());
    EXPECT_EQ(r.minutes_that_unkey(10), (std::vector<int>{3, 6, 9})) << "mox_on " << mox;
    EXPECT_EQ(r.k.st.mox_on, "FALSE");
  }
}

// The interval is text here, as a typed answer would leave it, and must count like a number: with
// "1" the first tick already unkeys.
TEST(Watchdog, TheUnkeyStandsBetweenTwoPauses) {
  WatchdogRig r{app::Variant::text("1")};
  r.k.frm_main.Watchdog_timer.tick();
  // One pause of its own, the send routine's pause, the frame, one pause of its own.
  EXPECT_EQ(r.transcript.entries, (Entries{"pace 7", "pace 7", "00 00 00 00 88", "pace 7"}));
}

// The status box during the pauses: a pacer that looks at it.
struct StatusSpy : platform::Pacer {
  // Can be set only once the window exists, and pause reads it unchecked, so it must be filled in
  // before anything is sent.
  const ui::Control* status = nullptr;
  std::vector<std::string> seen;
  void pause(std::uint32_t, std::function<void()> done) override {
    seen.push_back(status->caption() + (status->fore_colour() == ui::colour::black &&
                                                status->back_colour() == ui::colour::yellow
                                            ? " black on yellow"
                                            : ""));
    // Finishing the pause at once keeps the whole unkey inside one watchdog_tick call, so the
    // caller can check the restored status box straight after it.
    done();
  }
};

// The spy has to exist before the Kestrel object that is given it as pacer. The box starts yellow
// on black, the reverse of the flash, so colours left unrestored would show. Three sightings match
// the three pauses around the frame, which means the flash covers the first pause through to the
// last.
TEST(Watchdog, StatusFlashesWatchdogWhileUnkeyingAndGetsItsTextBack) {
  test::Rig r;
  StatusSpy spy;
  app::Kestrel k{
      app::Services{r.serial, spy, r.prompts, r.clock, r.env, r.files, r.parallel, r.process, r.devices}};
  k.st.watchdog_minutes = app::Variant::number(1);
  ui::Control& status = k.frm_main.txt_status;
  spy.status = &status;
  status.set_caption("G4ABC");
  status.set_fore_colour(ui::colour::yellow);
  status.set_back_colour(ui::colour::black);
  watchdog_setup(k);
  watchdog_tick(k);
  EXPECT_EQ(spy.seen, (Entries(3, "Watchdog black on yellow")));
  EXPECT_EQ(status.caption(), "G4ABC");
  EXPECT_EQ(status.fore_colour(), ui::colour::yellow);
  EXPECT_EQ(status.back_colour(), ui::colour::black);
}

// Two minutes are already counted when setup runs again. Had they been kept, the next unkey would
// come at minute 1 of the second run instead of minute 3.
TEST(Watchdog, SetupRestartsTheCountFromZero) {
  WatchdogRig r{app::Variant::number(3)};
  EXPECT_EQ(r.minutes_that_unkey(2), std::vector<int>{});
  watchdog_setup(r.k);
  EXPECT_EQ(r.minutes_that_unkey(3), std::vector<int>{3}) << "two minutes before were forgotten";
}

TEST(Watchdog, DisabledStopsTheTimerAndEnabledStartsItAgain) {
  WatchdogRig r{app::Variant::number(2)};
  ui::MainWindow& m = r.k.frm_main;
  m.Menu_watchdog_disable.click();
  EXPECT_FALSE(m.Watchdog_timer.enabled());
  EXPECT_FALSE(m.lbl_watchdog.visible());
  EXPECT_FALSE(m.menu_watchdog_enable.checked());
  EXPECT_TRUE(m.Menu_watchdog_disable.checked());
  m.menu_watchdog_enable.click();
  EXPECT_TRUE(m.Watchdog_timer.enabled());
  EXPECT_TRUE(m.lbl_watchdog.visible());
  EXPECT_EQ(m.lbl_watchdog.caption(), "TX Watchdog On");
  EXPECT_TRUE(m.menu_watchdog_enable.checked());
  EXPECT_FALSE(m.Menu_watchdog_disable.checked());
}

// One typed answer and what must follow from it. refused means a message was shown; running covers
// both the timer and the watchdog menu being enabled.
struct SetupCase {
  const char* answer;
  app::Variant stored;  // the interval afterwards
  bool refused;
  bool running;
};

// Accepted answers are stored as the text typed, blanks included, so " 12 " stays " 12 " and still
// runs. "0" and "-1" are accepted too but switch the watchdog off. Fractions and words are refused
// with a message, while an empty answer changes nothing and says nothing.
TEST(WatchdogSetup, AnswersAreStoredAsTypedOrRefusedKeepingTheOldValue) {
  const SetupCase cases[] = {
      {"5", app::Variant::text("5"), false, true},
      {" 12 ", app::Variant::text(" 12 "), false, true},
      {"0", app::Variant::text("0"), false, false},
      {"-1", app::Variant::text("-1"), false, false},
      {"2.5", app::Variant::number(3), true, true},
      {"abc", app::Variant::number(3), true, true},
      {"5 min", app::Variant::number(3), true, true},
      {"", app::Variant::number(3), false, true},  // cancelled
  };
  for (const auto& c : cases) {
    WatchdogRig r{app::Variant::number(3)};
    // A count under way, different from zero, makes a restart visible: an accepted answer brings
    // it to 0, a refused or cancelled one leaves it at 2.
    r.k.st.watchdog_count = 2;
    r.prompts.answers = {c.answer};
    r.k.frm_main.setup_watchdog.click();
    ASSERT_EQ(r.prompts.prompts.size(), 1u);
    EXPECT_EQ(r.prompts.prompts[0], "Enter interval in minutes (no fractions)");
    EXPECT_EQ(r.prompts.presets[0], "3");
    EXPECT_EQ(r.k.st.watchdog_minutes, c.stored) << c.answer;
    EXPECT_EQ(r.prompts.messages.size(), c.refused ? 1u : 0u) << c.answer;
    EXPECT_EQ(r.k.frm_main.Watchdog_timer.enabled(), c.running) << c.answer;
    EXPECT_EQ(r.k.frm_main.Menu_watchdog.enabled(), c.running) << c.answer;
    const bool restarted = !c.refused && c.answer[0] != '\0';
    EXPECT_EQ(r.k.st.watchdog_count, restarted ? 0 : 2) << c.answer;
  }
}

TEST(WatchdogSetup, TheRefusalNamesTheAnswerAndTheIntervalKept) {
  WatchdogRig r{app::Variant::text("10")};
  r.prompts.answers = {"1.5"};
  setup_watchdog(r.k);
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_EQ(r.prompts.messages[0],
            "\"1.5\" is not a whole number of minutes. The watchdog interval stays 10.");
  EXPECT_EQ(r.prompts.titles.back(), "KESTREL");
}

}  // namespace
}  // namespace kestrel::features
