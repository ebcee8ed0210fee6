// The paced transmit queue with pauses that take time: each pause waits until
// the test ends it, as the event loop serves other events meanwhile.
#include <gtest/gtest.h>

#include "radio/paced.hpp"
#include "radio/smeter.hpp"

namespace kestrel::radio {
namespace {

TEST_F(Paced, AnActionQueuesItsFramesAndEachLeavesAfterItsPause) {
  send_frame(k, frame(0x8E));
  send_frame(k, frame(0x01, 0x14, 0x42));
  EXPECT_TRUE(r.frames().empty()) << "nothing leaves before its pause";
  EXPECT_EQ(r.transcript.entries, Frames{"pace 30000"}) << "one pause at a time";
  // Ending a pause sends the frame it was for and, if another frame waits, begins the next pause
  // at once. After the last frame no pause is left open.
  r.pacer.finish();
  EXPECT_EQ(r.transcript.entries, (Frames{"pace 30000", "00 00 00 00 8E", "pace 30000"}));
  r.pacer.finish();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8E", "14 42 00 00 01"}));
  EXPECT_FALSE(r.pacer.pausing());
  EXPECT_TRUE(cat_idle(k));
}

TEST_F(Paced, ATrackerUpdateReplacesItsOwnWaitingFrames) {
  send_frame(k, frame(0x0E));
  // Ten updates make twenty frames, but each pair takes the place of the waiting one, so only 0x19
  // goes out after the 0E frame.
  for (std::uint8_t khz = 0x10; khz <= 0x19; ++khz) tracker_update(khz);
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0E", "43 56 19 00 1E", "14 59 19 00 2E"}))
      << "the radio is one update behind at most";
}

// What a pause will send is settled when it ends, not when it begins, so 0x10 can still give way
// to 0x11.
TEST_F(Paced, AFrameWhoseDueUpdateHasStartedItsPauseIsStillReplaced) {
  tracker_update(0x10);
  tracker_update(0x11);  // while the first receive frame's pause runs
  EXPECT_EQ(drain(), (Frames{"43 56 11 00 1E", "14 59 11 00 2E"}));
}

// Update 0x11 may not replace 0x10 here, because the 0x20 frame was queued between them and the
// radio must see all three in that order. The two plain frames 0x21 and 0x22 both leave, though
// they share an opcode.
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

TEST_F(Paced, TheSatModeFramesGoAtOnceOnAQuietLineAndBehindWaitingFrames) {
  write_raw(k, frame(0x0F));
  EXPECT_EQ(r.transcript.entries, Frames{"00 00 00 00 0F"}) << "no pause";
  send_frame(k, frame(0x0E));
  send_frame(k, frame(0x1E, 0x43));
  // A raw write skips the pause but not the queue: with 0E and 1E waiting, 8F leaves straight
  // after 1E.
  write_raw(k, frame(0x8F));
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0F", "00 00 00 00 0E", "43 00 00 00 1E",
                             "00 00 00 00 8F"}));
  EXPECT_EQ(r.transcript.entries.size(), 6u) << "two pauses only";
}

TEST_F(Paced, AnOutsideCommandIsAnsweredOnceItsFramesHaveLeft) {
  send_frame(k, frame(0x0E));
  bool answered_read = false, answered_set = false;
  const std::uint64_t before = cat_mark(k);
  // Mark 0 stands for no frames to wait for, so the callback runs at once even though 0E is still
  // queued. A mark taken after queueing a frame holds the callback back until that frame has left.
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
  // Queues a pause with no frame of its own, so 8B leaves after two pauses, three in all for two
  // frames.
  cat_pace(k);
  send_frame(k, frame(0x8B));
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0B", "00 00 00 00 8B"}));
  EXPECT_EQ(r.transcript.entries, (Frames{"pace 30000", "00 00 00 00 0B", "pace 30000",
                                          "pace 30000", "00 00 00 00 8B"}));
}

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

}  // namespace
}  // namespace kestrel::radio
