// The S-meter's gauge and the diagnostic window's meter and busy values, as the
// replies drive them.
#include "features/smeter_display.hpp"

#include <gtest/gtest.h>

#include "radio/replies.hpp"

namespace kestrel::features {
namespace {

using radio::Replies;

TEST_F(Replies, MeterReplyDrivesTheGaugeAndTheHooks) {
  r.k.frm_diagnostic.show();
  r.serial.receive("50 00 00 00 F7");
  EXPECT_EQ(st.smeter_byte, 0x50);
  EXPECT_DOUBLE_EQ(m.Guage_s_meter.fvalue(), 1.3 * 0x50);
  EXPECT_EQ(r.k.frm_diagnostic.txt_meter_value.text(), "80");
  EXPECT_EQ(meter, (std::vector<int>{80}));
  EXPECT_EQ(afc, (std::vector<int>{80}));
  EXPECT_TRUE(squelch.empty());
  EXPECT_EQ(r.serial.bytes_waiting(), 0u);
}

TEST_F(Replies, MeterValueBoxIsKeptCurrentWithTheDiagnosticWindowHidden) {
  r.k.frm_diagnostic.hide();
  r.k.frm_diagnostic.txt_meter_value.set_text("7");
  r.serial.receive("FF 00 00 00 F7");
  EXPECT_EQ(r.k.frm_diagnostic.txt_meter_value.text(), "255");
  EXPECT_DOUBLE_EQ(m.Guage_s_meter.fvalue(), 1.3 * 255);
}

TEST_F(Replies, SquelchReplyMarksTheChannelBusyOrQuiet) {
  r.serial.receive("01 00 00 00 E7");
  EXPECT_EQ(st.squelch_byte, 1);
  EXPECT_EQ(m.Guage_s_meter.back_colour(), ui::rgb(0, 255, 0));
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "1");
  r.serial.receive("00 00 00 00 E7");
  EXPECT_EQ(st.squelch_byte, 0);
  EXPECT_EQ(m.Guage_s_meter.back_colour(), ui::colour::window_background);
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "0");
  EXPECT_EQ(squelch, (std::vector<int>{1, 0}));
  EXPECT_TRUE(meter.empty());
}

TEST_F(Replies, TheBusyValueFollowsTheSquelchReplyEvenWhenTheMeterReplyCameWithIt) {
  r.serial.receive("00 00 00 00 E7 60 00 00 00 F7");
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "0");
  r.serial.receive("60 00 00 00 F7 01 00 00 00 E7");
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "1");
  EXPECT_EQ(st.squelch_byte, 1);
  EXPECT_EQ(st.smeter_byte, 0x60);
}

}  // namespace
}  // namespace kestrel::features
