#include "radio/cat_link.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/mox.hpp"
#include "links/event_timer.hpp"
#include "program/startup.hpp"
#include "support/fakes.hpp"

namespace kestrel::radio {
namespace {

using Frames = std::vector<std::string>;

TEST(CatLink, EveryFrameIsPacedThenWrittenWholeP1First) {
  test::Rig r;
  r.k.st.cat_delay_count = 7;
  send_frame(r.k, frame(0x01, 0x14, 0x65, 0x20, 0x00));
  EXPECT_EQ(r.transcript.entries, (Frames{"pace 7", "14 65 20 00 01"}));
}

TEST(CatLink, CatOnAndOff) {
  test::Rig r;
  cat_on(r.k);
  cat_off(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 00", "00 00 00 00 80"}));
}

TEST(CatLink, PollingRestartsAfterEveryFrameOnlyWhenEnabled) {
  test::Rig r;
  auto& timer = r.k.frm_main.Timer1;
  r.k.st.smeter_polling = "TRUE";
  timer.set_enabled(true);
  auto starts = timer.starts();
  cat_on(r.k);
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.starts(), starts + 1) << "the interval starts afresh after a frame";

  r.k.st.smeter_polling = "FALSE";
  poll_pause(r.k);
  cat_on(r.k);
  features::ptt_on(r.k);
  EXPECT_FALSE(timer.enabled());
}

TEST(CatLink, MoxKeysAndUnkeysWithPanelColours) {
  test::Rig r;
  auto& mox = r.k.frm_main.panel_mox;
  mox.mouse_down();
  EXPECT_EQ(r.k.st.mox_on, "TRUE");
  EXPECT_EQ(mox.back_colour(), ui::rgb(255, 255, 0));
  EXPECT_EQ(mox.fore_colour(), ui::rgb(255, 0, 0));
  mox.mouse_up();
  EXPECT_EQ(r.k.st.mox_on, "FALSE");
  EXPECT_EQ(mox.back_colour(), ui::rgb(255, 255, 255));
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 08", "00 00 00 00 88"}));
}

TEST(CatLink, MoxDoubleClickToggles) {
  test::Rig r;
  r.k.frm_main.panel_mox.double_click();
  EXPECT_EQ(r.k.st.mox_on, "TRUE");
  r.k.frm_main.panel_mox.double_click();
  EXPECT_EQ(r.k.st.mox_on, "FALSE");
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 08", "00 00 00 00 88"}));
}

// The panel's mouse as the desktop delivers it: a double click is press,
// release, double click, release.
TEST(CatLink, MoxDoubleClickLatchesTransmitUntilTheNextPress) {
  const std::string down = "down", up = "up", dbl = "double";
  const std::string key = "00 00 00 00 08", unkey = "00 00 00 00 88";
  struct Row {
    const char* what;
    std::vector<std::string> gestures;
    Frames frames;
    const char* mox_on;
  } rows[] = {
      {"held", {down, up}, {key, unkey}, "FALSE"},
      {"double click", {down, up, dbl, up}, {key, unkey, key}, "TRUE"},
      {"double click, then a click", {down, up, dbl, up, down, up}, {key, unkey, key, unkey},
       "FALSE"},
      {"double click twice", {down, up, dbl, up, down, up, dbl, up}, {key, unkey, key, unkey},
       "FALSE"},
      {"unlatched, then held", {down, up, dbl, up, down, up, down, up},
       {key, unkey, key, unkey, key, unkey}, "FALSE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::Rig r;
    auto& mox = r.k.frm_main.panel_mox;
    for (const std::string& g : row.gestures) {
      if (g == down) mox.mouse_down();
      if (g == up) mox.mouse_up();
      if (g == dbl) mox.double_click();
    }
    EXPECT_EQ(r.frames(), row.frames);
    EXPECT_EQ(r.k.st.mox_on, row.mox_on);
  }
}

TEST(CatLink, KeyingWithDigitalSquelchOnSwitchesItOffFirst) {
  test::Rig r;
  r.k.st.dsql_on = "ON";
  r.k.frm_main.panel_mox.set_visible(false);
  features::ptt_on(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8C", "00 00 00 00 08"}));
  EXPECT_EQ(r.k.st.dsql_on, "OFF");
  EXPECT_TRUE(r.k.frm_main.panel_mox.visible());
}

TEST(CatLink, DelayCountZeroSendsBackToBack) {
  test::Rig r;
  r.k.st.cat_delay_count = 0;
  cat_on(r.k);
  query_squelch(r.k);
  query_smeter(r.k);
  EXPECT_EQ(r.transcript.entries,
            (Frames{"pace 0", "00 00 00 00 00", "pace 0", "00 00 00 00 E7", "pace 0",
                    "00 00 00 00 F7"}));
}

TEST(CatLink, CatMenuWarnsThenSwitchesAndEnablesTheSatModeItems) {
  test::Rig r;
  auto& m = r.k.frm_main;
  m.CAT_DUP_ON.set_enabled(false);
  m.CAT_DUP_OFF.set_enabled(false);
  m.menu_cat_disable.click();
  EXPECT_EQ(r.prompts.messages.back(),
            "Warning -- Turning the CAT interface off can cause the program to be out of sync "
            "with the RIG!");
  EXPECT_FALSE(m.CAT_DUP_ON.enabled()) << "Disable does not enable the sat-mode items";
  m.menu_cat_enable.click();
  EXPECT_EQ(r.prompts.messages.back(), "Warning -- Screen may not agree with RIG!");
  EXPECT_TRUE(m.CAT_DUP_ON.enabled());
  EXPECT_TRUE(m.CAT_DUP_OFF.enabled());
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 80", "00 00 00 00 00"}));
}

TEST(CatLink, SatModeItemsWriteAtOnceWithoutPauseOrPollingStop) {
  test::Rig r;
  r.k.st.cat_delay_count = 50;
  r.k.frm_main.Timer1.set_enabled(true);
  auto starts = r.k.frm_main.Timer1.starts();
  r.k.frm_main.CAT_DUP_ON.click();
  r.k.frm_main.CAT_DUP_OFF.click();
  EXPECT_EQ(r.transcript.entries, (Frames{"00 00 00 00 0F", "00 00 00 00 8F"}));
  EXPECT_TRUE(r.k.frm_main.Timer1.enabled());
  EXPECT_EQ(r.k.frm_main.Timer1.starts(), starts);
}

TEST(CatLink, FramesWithoutAnOpenPortAreDroppedWithOneErrorLine) {
  test::Rig r;
  r.serial.fail_write = true;
  cat_on(r.k);
  cat_on(r.k);
  cat_on(r.k);
  EXPECT_EQ(r.k.frm_errors.txt_lines.items().size(), 1u);
  EXPECT_NE(r.last_error().find("dropped"), std::string::npos);
}

// Every way CAT control ends, with the transmitter keyed by the operator's MOX
// (an outside client keys through the same call; the end-to-end tests have one).
TEST(CatLink, EveryEndOfCatControlUnkeysAKeyedTransmitterFirst) {
  using End = void (*)(app::Kestrel&);
  const struct {
    const char* what;
    End end;
  } ends[] = {
      {"File, Exit", [](app::Kestrel& k) { k.frm_main.file_exit.click(); }},
      {"main window closed, or a signal", [](app::Kestrel& k) { program::close_main_window(k); }},
      {"external code 1000", [](app::Kestrel& k) { k.hooks.exit_program(); }},
      {"CAT, Disable", [](app::Kestrel& k) { k.frm_main.menu_cat_disable.click(); }},
      {"external doppler takes over", links::hand_over_to_external_doppler},
  };
  const struct {
    const char* what;
    End key;
    Frames frames;
  } keyers[] = {
      {"MOX held",
       [](app::Kestrel& k) { k.frm_main.panel_mox.mouse_down(); },
       {"00 00 00 00 08", "00 00 00 00 88", "00 00 00 00 80"}},
      {"MOX latched",
       [](app::Kestrel& k) { k.frm_main.panel_mox.double_click(); },
       {"00 00 00 00 08", "00 00 00 00 88", "00 00 00 00 80"}},
      {"keyed and unkeyed",
       [](app::Kestrel& k) { features::ptt_on(k), features::ptt_off(k); },
       {"00 00 00 00 08", "00 00 00 00 88", "00 00 00 00 80"}},
      {"never keyed", [](app::Kestrel&) {}, {"00 00 00 00 80"}},
  };
  for (const auto& end : ends) {
    for (const auto& keyer : keyers) {
      SCOPED_TRACE(std::string(end.what) + ", " + keyer.what);
      test::Rig r;
      keyer.key(r.k);
      end.end(r.k);
      EXPECT_EQ(r.frames(), keyer.frames);
      EXPECT_EQ(r.k.st.mox_on, "FALSE");
      EXPECT_EQ(r.k.frm_main.panel_mox.back_colour(), ui::rgb(255, 255, 255))
          << "the MOX panel shows receive";
    }
  }
}

TEST(CatLink, ALineThatStopsTakingDataIsSaidOnceAndOnceMoreWhenItTakesDataAgain) {
  test::Rig r;
  r.serial.hold = true;
  cat_on(r.k);
  r.serial.stall(true);
  r.serial.stall(true);
  const auto& lines = r.k.frm_errors.txt_lines.items();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the radio's line has stopped taking data"), std::string::npos)
      << lines[0];
  r.serial.stall(false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("the radio's line takes data again"), std::string::npos) << lines[1];
  r.serial.release();
  query_smeter(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 00", "00 00 00 00 F7"})) << "nothing was dropped";
  EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace kestrel::radio

namespace kestrel::radio {
namespace {

TEST(CatLink, APortThatFailsWhileRunningIsReportedOnceAndRecoveryOnceMore) {
  test::Rig r;
  r.serial.on_failure("Resource error");
  r.serial.fail_write = true;
  cat_on(r.k);
  cat_on(r.k);
  ASSERT_EQ(r.k.frm_errors.txt_lines.items().size(), 1u);
  EXPECT_NE(r.last_error().find("Resource error"), std::string::npos);
  r.serial.fail_write = false;
  cat_on(r.k);
  cat_on(r.k);
  ASSERT_EQ(r.k.frm_errors.txt_lines.items().size(), 2u);
  EXPECT_NE(r.last_error().find("again"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::radio
