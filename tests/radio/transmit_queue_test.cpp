// The paced transmit queue with pauses that take time: each pause waits until
// the test ends it, as the event loop serves other events meanwhile.
#include <gtest/gtest.h>

#include "features/aqs.hpp"
#include "features/mox.hpp"
#include "features/smeter_display.hpp"
#include "program/startup.hpp"
#include "radio/cat_link.hpp"
#include "radio/smeter.hpp"
#include "support/fakes.hpp"

namespace kestrel::radio {
namespace {

using Frames = std::vector<std::string>;

constexpr Frame rx(std::uint8_t khz) { return frame(0x1E, 0x43, 0x56, khz, 0x00); }
constexpr Frame tx(std::uint8_t khz) { return frame(0x2E, 0x14, 0x59, khz, 0x00); }

struct Paced : ::testing::Test {
  test::Rig r;
  app::Kestrel& k = r.k;
  void SetUp() override {
    k.st.cat_delay_count = 30000;
    r.pacer.hold = true;
  }
  // A tracker's doppler update: its receive and transmit frames.
  void tracker_update(std::uint8_t khz) {
    TrackerUpdate update(k);
    send_frame(k, rx(khz));
    send_frame(k, tx(khz));
  }
  // The pauses run out, one after the other, until nothing waits.
  Frames drain() {
    r.pacer.finish_all();
    return r.frames();
  }
};

TEST_F(Paced, AnActionQueuesItsFramesAndEachLeavesAfterItsPause) {
  send_frame(k, frame(0x8E));
  send_frame(k, frame(0x01, 0x14, 0x42));
  EXPECT_TRUE(r.frames().empty()) << "nothing leaves before its pause";
  EXPECT_EQ(r.transcript.entries, Frames{"pace 30000"}) << "one pause at a time";
  r.pacer.finish();
  EXPECT_EQ(r.transcript.entries, (Frames{"pace 30000", "00 00 00 00 8E", "pace 30000"}));
  r.pacer.finish();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8E", "14 42 00 00 01"}));
  EXPECT_FALSE(r.pacer.pausing());
  EXPECT_TRUE(cat_idle(k));
}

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

TEST_F(Paced, WhatTheOperatorDoesMeanwhileQueuesBehind) {
  send_frame(k, frame(0x0E));
  send_frame(k, frame(0x17, 0x01));
  k.frm_main.panel_mox.mouse_down();  // during the first pause
  EXPECT_EQ(k.st.mox_on, "TRUE") << "the model takes the new state at once";
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0E", "01 00 00 00 17", "00 00 00 00 08"}));
}

TEST_F(Paced, ATrackerUpdateReplacesItsOwnWaitingFrames) {
  send_frame(k, frame(0x0E));
  for (std::uint8_t khz = 0x10; khz <= 0x19; ++khz) tracker_update(khz);
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0E", "43 56 19 00 1E", "14 59 19 00 2E"}))
      << "the radio is one update behind at most";
}

TEST_F(Paced, AFrameWhoseDueUpdateHasStartedItsPauseIsStillReplaced) {
  tracker_update(0x10);
  tracker_update(0x11);  // while the first receive frame's pause runs
  EXPECT_EQ(drain(), (Frames{"43 56 11 00 1E", "14 59 11 00 2E"}));
}

TEST_F(Paced, OtherFramesAreNeverMergedOrOvertaken) {
  tracker_update(0x10);
  send_frame(k, rx(0x20));  // the operator's own, or an outside client's
  tracker_update(0x11);
  send_frame(k, rx(0x21));
  send_frame(k, rx(0x22));
  EXPECT_EQ(drain(), (Frames{"43 56 10 00 1E", "14 59 10 00 2E", "43 56 20 00 1E",
                             "43 56 11 00 1E", "14 59 11 00 2E", "43 56 21 00 1E",
                             "43 56 22 00 1E"}));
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

TEST_F(Paced, TheSatModeFramesGoAtOnceOnAQuietLineAndBehindWaitingFrames) {
  write_raw(k, frame(0x0F));
  EXPECT_EQ(r.transcript.entries, Frames{"00 00 00 00 0F"}) << "no pause";
  send_frame(k, frame(0x0E));
  send_frame(k, frame(0x1E, 0x43));
  write_raw(k, frame(0x8F));
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0F", "00 00 00 00 0E", "43 00 00 00 1E",
                             "00 00 00 00 8F"}));
  EXPECT_EQ(r.transcript.entries.size(), 6u) << "two pauses only";
}

TEST_F(Paced, AnOutsideCommandIsAnsweredOnceItsFramesHaveLeft) {
  send_frame(k, frame(0x0E));
  bool answered_read = false, answered_set = false;
  const std::uint64_t before = cat_mark(k);
  when_sent(k, 0, [&] { answered_read = true; });  // a read: no frames of its own
  send_frame(k, frame(0x01, 0x14));
  when_sent(k, cat_mark(k), [&] { answered_set = true; });
  EXPECT_NE(cat_mark(k), before);
  EXPECT_TRUE(answered_read);
  r.pacer.finish();
  EXPECT_FALSE(answered_set) << "its frame still waits";
  r.pacer.finish();
  EXPECT_TRUE(answered_set);
}

TEST_F(Paced, ExtraPausesTakeTheirTurnInTheQueue) {
  send_frame(k, frame(0x0B));
  cat_pace(k);
  send_frame(k, frame(0x8B));
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0B", "00 00 00 00 8B"}));
  EXPECT_EQ(r.transcript.entries, (Frames{"pace 30000", "00 00 00 00 0B", "pace 30000",
                                          "pace 30000", "00 00 00 00 8B"}));
}

// The serial line as it really is: the port takes a frame whole and passes it
// on as the line takes it, so a slow or full line holds the next frame back.
struct HeldLine : Paced {
  void SetUp() override {
    Paced::SetUp();
    r.serial.hold = true;
  }
};

TEST_F(HeldLine, TheNextFrameAndItsPauseWaitUntilThePortHasPassedTheLastOneOn) {
  for (const std::uint32_t pacing : {30000u, 0u}) {
    SCOPED_TRACE(pacing);
    r.transcript.clear();
    k.st.cat_delay_count = pacing;
    const std::string pace = "pace " + std::to_string(pacing);
    send_frame(k, frame(0x8E));
    send_frame(k, frame(0x01, 0x14, 0x42));
    r.pacer.finish_all();
    EXPECT_EQ(r.transcript.entries, (Frames{pace, "00 00 00 00 8E"}))
        << "no pause runs and nothing is written while the port holds a frame";
    EXPECT_FALSE(cat_idle(k));
    r.serial.release();
    r.pacer.finish_all();
    EXPECT_EQ(r.transcript.entries, (Frames{pace, "00 00 00 00 8E", pace, "14 42 00 00 01"}));
    EXPECT_FALSE(cat_idle(k)) << "the last frame is still with the port";
    r.serial.release();
    EXPECT_TRUE(cat_idle(k));
  }
}

TEST_F(HeldLine, AnOutsideCommandIsAnsweredOnceThePortHasPassedItsFrameOn) {
  send_frame(k, frame(0x01, 0x14));
  bool answered = false;
  when_sent(k, cat_mark(k), [&] { answered = true; });
  r.pacer.finish();
  ASSERT_EQ(r.frames(), Frames{"14 00 00 00 01"});
  EXPECT_FALSE(answered) << "handed to the port is not yet sent";
  r.serial.release();
  EXPECT_TRUE(answered);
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

TEST_F(HeldLine, AFrameWithThePortIsNeverReplacedByANewerTrackerUpdate) {
  tracker_update(0x10);
  r.pacer.finish();  // the receive frame of the first update is with the port
  tracker_update(0x11);
  for (int i = 0; i < 4; ++i) {
    r.serial.release();
    r.pacer.finish();
  }
  EXPECT_EQ(r.frames(), (Frames{"43 56 10 00 1E", "14 59 11 00 2E", "43 56 11 00 1E"}))
      << "what was written stays written; the newer update still reaches the radio";
}

TEST_F(HeldLine, APortThatFailsWithAFrameInItLetsTheFramesBehindGoTheirWay) {
  send_frame(k, frame(0x0E));
  send_frame(k, frame(0x8E));
  r.pacer.finish();
  r.serial.set_open(false);
  r.serial.on_failure("the device stopped answering");
  r.pacer.finish_all();
  EXPECT_TRUE(cat_idle(k)) << "nothing waits for a port that has gone";
  EXPECT_EQ(r.frames(), Frames{"00 00 00 00 0E"});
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

}  // namespace
}  // namespace kestrel::radio
