#include "features/ctcss.hpp"

#include <gtest/gtest.h>

#include "app/text.hpp"
#include "features/aqs_switch.hpp"
#include "features/ctcss_rig.hpp"

namespace kestrel::features {
namespace {

TEST(CtcssTable, ThirtyThreeTonesWithCodesFallingFrom3ETo1E) {
  ASSERT_EQ(ctcss_tones.size(), 33u);
  for (std::size_t i = 0; i < ctcss_tones.size(); ++i) {
    // Codes fall by one per entry: index 0 gives 0x3E, index 4 (88.5) gives 0x3A and index 32
    // gives 0x1E.
    EXPECT_EQ(ctcss_code(ctcss_tones[i]), 0x3E - static_cast<int>(i)) << ctcss_tones[i];
    if (i > 0) {
      // Strictly rising, so a duplicate tone fails as well as a misplaced one.
      EXPECT_LT(ctcss_tones[i - 1], ctcss_tones[i]);
    }
  }
  EXPECT_EQ(ctcss_code(67.0), 0x3E);
  EXPECT_EQ(ctcss_code(250.3), 0x1E);
}

TEST(CtcssTable, OnlyAnExactMatchIsATone) {
  // 88.50001 shows that no tolerance is applied, not even for a rounding-sized difference.
  for (double hz : {0.0, 88.4, 88.50001, 67.05, 250.4, 1000.0}) EXPECT_FALSE(ctcss_code(hz)) << hz;
}

struct ToneCase {
  double hz;
  const char* frame;
  const char* caption;
};

TEST_F(Ctcss, ToneFrameCarriesTheCodeAndTheCaptionTheShortestForm) {
  const ToneCase cases[] = {
      {67.0, "3E 00 00 00 FA", "PL 67"},
      {88.5, "3A 00 00 00 FA", "PL 88.5"},
      {100.0, "38 00 00 00 FA", "PL 100"},
      {250.3, "1E 00 00 00 FA", "PL 250.3"},
  };
  for (const ToneCase& c : cases) {
    st.ctcss_tone_hz = c.hz;
    send_ctcss_tone(r.k);
    EXPECT_EQ(r.take_frames(), Frames{c.frame}) << c.hz;
    EXPECT_EQ(m.frm_ctcss.caption(), c.caption);
  }
  EXPECT_TRUE(r.prompts.messages.empty());
}

TEST_F(Ctcss, AToneOutsideTheTableFallsBackTo88_5WithAMessage) {
  st.ctcss_tone_hz = 88.4;
  send_ctcss_tone(r.k);
  EXPECT_EQ(r.prompts.messages, Frames{"Invalid CTCSS frequency - selecting 88.5 hz"});
  EXPECT_EQ(r.frames(), Frames{"3A 00 00 00 FA"});
  EXPECT_EQ(st.ctcss_tone_hz, 88.5);
  EXPECT_EQ(m.frm_ctcss.caption(), "PL 88.5");
}

TEST_F(Ctcss, ToneZeroSwitchesTheModeOffAndLeavesTheCaption) {
  // Selects Encode first, so that switching off has to move the selection; the frames of this
  // click are drained below.
  m.opt_ctcss_enc.click();
  st.ctcss_tone_hz = 0;
  r.take_frames();
  send_ctcss_tone(r.k);
  // Off was not selected: its own click action sends the frame first.
  EXPECT_EQ(r.frames(), (Frames{mode_off, mode_off}));
  EXPECT_TRUE(m.opt_ctcss_off.checked());
  EXPECT_EQ(st.ctcss_mode, "OFF");
  EXPECT_EQ(m.frm_ctcss.caption(), "CTCSS");

  r.take_frames();
  send_ctcss_tone(r.k);
  EXPECT_EQ(r.frames(), Frames{mode_off}) << "already off: sent once";
}

TEST_F(Ctcss, AnUnknownModeIsReportedAndSwitchedOff) {
  // Mode names are matched with their case: "ENCODE" is a mode, this spelling is not.
  st.ctcss_mode = "Encode";
  send_ctcss_mode(r.k);
  EXPECT_EQ(r.last_error(), "2026-12-22 10:30:00    Illegal CTCSS Mode - Disabling; CTCSS; \"");
  EXPECT_EQ(st.ctcss_mode, "OFF");
  EXPECT_EQ(r.frames(), Frames{mode_off});
  EXPECT_TRUE(m.opt_ctcss_off.checked());
}

TEST_F(Ctcss, ModeFromCodeRunsTheButtonsActionWhenTheSelectionMoves) {
  st.ctcss_mode = "DECODE";
  send_ctcss_mode(r.k);
  // The AQS pair and the first mode frame come from the button's click action; the second mode
  // frame is sent by send_ctcss_mode itself.
  EXPECT_EQ(r.frames(), (Frames{aqs_off[0], aqs_off[1], "00 00 00 00 0A", "00 00 00 00 0A"}));
  EXPECT_TRUE(m.opt_ctcss_dec.checked());
}

struct ButtonCase {
  // A pointer to member lets the table name a button without a window; it is bound to the
  // fixture's window at the click.
  ui::Control ui::MainWindow::*button;
  const char* mode;
  const char* frame;
};

TEST_F(Ctcss, EncodeOrDecodeSwitchesAqsOffBeforeTheModeFrame) {
  const ButtonCase cases[] = {{&ui::MainWindow::opt_ctcss_enc, "ENCODE", "00 00 00 00 4A"},
                              {&ui::MainWindow::opt_ctcss_dec, "DECODE", "00 00 00 00 0A"}};
  for (const ButtonCase& c : cases) {
    // Puts each pass back to Off with AQS on. Without this the second case would start with AQS
    // already off and prove nothing about switching it off.
    m.opt_ctcss_off.click();
    aqs_enable(r.k);
    r.take_frames();
    (m.*c.button).click();
    EXPECT_EQ(r.frames(), (Frames{aqs_off[0], aqs_off[1], c.frame})) << c.mode;
    EXPECT_EQ(st.aqs_on, "OFF");
    EXPECT_EQ(st.ctcss_mode, c.mode);
    EXPECT_TRUE(aqs_controls_disabled()) << c.mode;
  }
}

TEST_F(Ctcss, DoubleClickOpensTheDialogAndSendsNoTone) {
  m.opt_ctcss_enc.click();
  r.take_frames();
  m.opt_ctcss_enc.double_click();
  EXPECT_TRUE(dialog.visible());
  // The double click sends the AQS pair again although the click before it already switched AQS
  // off. The tone itself waits for OK.
  EXPECT_EQ(r.frames(), (Frames{aqs_off[0], aqs_off[1]}));
  EXPECT_TRUE(aqs_controls_disabled());
}

TEST_F(Ctcss, AToneClickedThenCancelSendsNothingButALaterOkSendsIt) {
  m.opt_ctcss_dec.click();
  m.opt_ctcss_dec.double_click();
  r.take_frames();
  dialog.Option[5].click();  // 88.5
  const std::uint64_t raised = m.forward_requests();
  dialog.cmd_ctcss_cancel.click();
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(m.forward_requests(), raised + 1) << "the main window brought forward";
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(st.ctcss_tone_hz, 88.5);

  m.opt_ctcss_dec.double_click();
  EXPECT_TRUE(dialog.Option[5].checked()) << "hidden, not destroyed: the pick stays";
  r.take_frames();
  dialog.cmd_ctcss_ok.click();
  EXPECT_EQ(r.frames(), Frames{"3A 00 00 00 FA"});
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(m.frm_ctcss.caption(), "PL 88.5");
}

TEST_F(Ctcss, DialogListsTheTableInRisingOrderWithNothingPicked) {
  EXPECT_EQ(dialog.caption(), "CTCSS Tone Selection");
  EXPECT_EQ(dialog.frm_tone_selection.caption(), "Tone Selection");
  // The dialog keeps one decimal, where the main window's caption drops it ("PL 67").
  EXPECT_EQ(dialog.Option[1].caption(), "67.0");
  EXPECT_EQ(dialog.Option[33].caption(), "250.3");
  for (std::size_t i = 1; i <= 33; ++i) {
    ui::Control& option = dialog.Option[i];
    // Compared exactly because the code lookup is exact: a caption that parsed to a slightly
    // different number would have no code.
    EXPECT_EQ(app::leading_number(option.caption()), ctcss_tones[i - 1]) << option.key();
    EXPECT_FALSE(option.checked()) << option.key();
    EXPECT_EQ(option.parent(), &dialog.frm_tone_selection);
  }
  EXPECT_EQ(dialog.cmd_ctcss_ok.caption(), "OK");
  EXPECT_EQ(dialog.cmd_ctcss_cancel.caption(), "cancel");
}

}  // namespace
}  // namespace kestrel::features
