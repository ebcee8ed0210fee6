#include "radio/cat_link.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace kestrel::radio {
namespace {

using Frames = std::vector<std::string>;

TEST(CatLink, EveryFrameIsPacedThenWrittenWholeP1First) {
  test::Rig r;
  r.k.st.cat_delay_count = 7;
  // The operation code is the first argument but the last byte on the line: 01 moves behind 14 65
  // 20 00.
  send_frame(r.k, frame(0x01, 0x14, 0x65, 0x20, 0x00));
  EXPECT_EQ(r.transcript.entries, (Frames{"pace 7", "14 65 20 00 01"}));
}

TEST(CatLink, CatOnAndOff) {
  test::Rig r;
  cat_on(r.k);
  cat_off(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 00", "00 00 00 00 80"}));
}

TEST(CatLink, DelayCountZeroSendsBackToBack) {
  test::Rig r;
  r.k.st.cat_delay_count = 0;
  cat_on(r.k);
  query_squelch(r.k);
  query_smeter(r.k);
  // The pause is still requested with a count of zero, once before each frame.
  EXPECT_EQ(r.transcript.entries,
            (Frames{"pace 0", "00 00 00 00 00", "pace 0", "00 00 00 00 E7", "pace 0",
                    "00 00 00 00 F7"}));
}

TEST(CatLink, FramesWithoutAnOpenPortAreDroppedWithOneErrorLine) {
  test::Rig r;
  r.serial.fail_write = true;
  cat_on(r.k);
  cat_on(r.k);
  cat_on(r.k);
  // Three frames are lost but only the first adds a line, so a closed port does not flood the
  // error window.
  EXPECT_EQ(r.k.frm_errors.txt_lines.items().size(), 1u);
  EXPECT_NE(r.last_error().find("dropped"), std::string::npos);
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
  // The port's own report writes the one line; the two failed frames after it add none. The first
  // write that succeeds adds the recovery line and the second stays silent.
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
