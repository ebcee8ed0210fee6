// The CAT link as the program runs it: polling on the main window's timer, and
// every end of CAT control behind the frames that wait.
#include <gtest/gtest.h>

#include <string>

#include "features/aqs.hpp"
#include "features/mox.hpp"
#include "features/smeter_display.hpp"
#include "links/event_timer.hpp"
#include "program/startup.hpp"
#include "radio/paced.hpp"

namespace kestrel::program {
namespace {

using radio::cat_idle;
using radio::cat_on;
using radio::end_held_by_stalled_line;
using radio::frame;
using radio::Frames;
using radio::give_up_the_end;
using radio::HeldLine;
using radio::Paced;
using radio::poll_pause;
using radio::send_frame;
using radio::write_raw;

TEST_F(Paced, PollingWaitsForAQuietLineAndStartsAfreshAfterTheLastFrame) {
  k.st.smeter_polling = "TRUE";
  auto& timer = k.frm_main.Timer1;
  timer.set_enabled(true);
  send_frame(k, frame(0x08));
  send_frame(k, frame(0x88));
  EXPECT_FALSE(timer.enabled()) << "no status query while frames wait";
  timer.tick();  // a tick already on its way when the frames were queued
  r.pacer.finish();
  EXPECT_FALSE(timer.enabled());
  const auto starts = timer.starts();
  r.pacer.finish();
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 08", "00 00 00 00 88"})) << "the stray tick asked nothing";
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.starts(), starts + 1) << "one full interval from the last frame";
}

TEST_F(Paced, TheEndDropsWhatWaitsAndCatOffGoesLastInThePauseAlreadyRunning) {
  send_frame(k, frame(0x00));
  r.pacer.finish();
  for (int i = 0; i < 20; ++i) send_frame(k, frame(0x01, 0x14, 0x50, static_cast<std::uint8_t>(i)));
  program::close_main_window(k);
  EXPECT_TRUE(k.ended);
  send_frame(k, frame(0x08));  // anything after the end
  write_raw(k, frame(0x0F));
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 00", "00 00 00 00 80"}));
  EXPECT_EQ(r.transcript.entries,
            (Frames{"pace 30000", "00 00 00 00 00", "pace 30000", "00 00 00 00 80"}))
      << "the pause that was running is CAT off's";
  EXPECT_TRUE(cat_idle(k));
}

TEST_F(Paced, AnEndDuringStartUpSendsCatOffOnlyIfCatOnWentOut) {
  k.starting = true;
  cat_on(k);
  send_frame(k, frame(0x8E));
  program::close_main_window(k);
  EXPECT_TRUE(drain().empty()) << "the radio was never put under CAT control";

  test::Rig started;
  started.pacer.hold = true;
  started.k.starting = true;
  cat_on(started.k);
  send_frame(started.k, frame(0x8E));
  started.pacer.finish();  // CAT on is out
  program::close_main_window(started.k);
  started.pacer.finish_all();
  EXPECT_EQ(started.frames(), (Frames{"00 00 00 00 00", "00 00 00 00 80"}));
}

TEST_F(HeldLine, PollingStartsAFullIntervalAfterTheLastFrameHasLeftThePort) {
  k.st.smeter_polling = "TRUE";
  auto& timer = k.frm_main.Timer1;
  send_frame(k, frame(0x0E));
  r.pacer.finish();
  const auto starts = timer.starts();
  features::apply_smeter_polling(k);  // the operator switches polling on meanwhile
  EXPECT_FALSE(timer.enabled()) << "the frame is still with the port";
  r.serial.release();
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.starts(), starts + 1);
}

TEST_F(HeldLine, TheFirstPollingTickAfterStartUpComesAFullIntervalAfterItsLastFrameHasLeft) {
  k.st.smeter_polling = "TRUE";
  auto& timer = k.frm_main.Timer1;
  program::initialise_station(k);
  EXPECT_FALSE(timer.enabled()) << "start-up's frames are still to go";
  const auto starts = timer.starts();
  for (int i = 0; i < 200 && !cat_idle(k); ++i) {
    r.pacer.finish();
    EXPECT_FALSE(timer.enabled()) << "a frame still waits or is with the port";
    r.serial.release();
  }
  ASSERT_TRUE(cat_idle(k));
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.starts(), starts + 1) << "the interval starts as the last frame leaves";
}

TEST_F(HeldLine, AnEndThePortDoesNotTakeIsGivenUpSayingWhatTheRadioDidNotGet) {
  send_frame(k, frame(0x00));
  r.pacer.finish();
  r.serial.release();
  features::ptt_on(k);
  r.pacer.finish();  // the key is with the port
  program::close_main_window(k);
  EXPECT_FALSE(end_held_by_stalled_line(k)) << "a line that may yet take it is waited for";
  r.serial.stall(true);
  EXPECT_TRUE(end_held_by_stalled_line(k));
  EXPECT_FALSE(cat_idle(k));
  give_up_the_end(k);
  EXPECT_TRUE(cat_idle(k)) << "the program may end";
  EXPECT_NE(r.last_error().find("transmit off and CAT off did not get out within 1 s"),
            std::string::npos)
      << r.last_error();
  r.serial.release();
  r.pacer.finish_all();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 00", "00 00 00 00 08"})) << "nothing after the end";
}

TEST_F(HeldLine, AnEndOnALineThatTakesDataAgainIsNotGivenUp) {
  send_frame(k, frame(0x00));
  r.pacer.finish();
  program::close_main_window(k);  // while CAT on is still with the port
  r.serial.release();
  r.pacer.finish();
  r.serial.stall(true);
  EXPECT_TRUE(end_held_by_stalled_line(k)) << "CAT off is with the port";
  r.serial.stall(false);
  EXPECT_FALSE(end_held_by_stalled_line(k)) << "the line takes data again";
  r.serial.release();
  EXPECT_TRUE(cat_idle(k));
  give_up_the_end(k);  // a bound running out just after
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 00", "00 00 00 00 80"}));
  EXPECT_EQ(r.last_error().find("did not get out"), std::string::npos) << "nothing was lost";
}

TEST_F(Paced, AMessageSenderKeyedAtTheEndIsUnkeyedBeforeCatOff) {
  send_frame(k, frame(0x00));
  r.pacer.finish();
  r.prompts.answers = {"HELLO"};
  features::aqs_send_message(k);
  r.pacer.finish();  // the key is out; the message and its own unkey wait
  ASSERT_EQ(r.frames().back(), "00 00 00 00 08");
  program::close_main_window(k);
  EXPECT_EQ(drain(),
            (Frames{"00 00 00 00 00", "00 00 00 00 08", "00 00 00 00 88", "00 00 00 00 80"}));
  EXPECT_EQ(k.st.mox_on, "FALSE");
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

}  // namespace
}  // namespace kestrel::program
