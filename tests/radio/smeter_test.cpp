#include "radio/smeter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/smeter_display.hpp"
#include "support/fakes.hpp"

namespace kestrel::radio {
namespace {

using Frames = std::vector<std::string>;

// A rig whose hooks record what the reply handler hands on.
struct Replies : ::testing::Test {
  test::Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  std::vector<int> meter, squelch, afc;
  std::vector<std::string> aqs;
  void SetUp() override {
    r.k.hooks.smeter_reading = [this](std::uint8_t v) { meter.push_back(v); };
    r.k.hooks.squelch_reading = [this](std::uint8_t v) { squelch.push_back(v); };
    r.k.hooks.disc_afc_correct = [this](std::uint8_t v) { afc.push_back(v); };
    r.k.hooks.aqs_message = [this](const platform::Bytes& b) { aqs.push_back(test::hex(b)); };
  }
};

TEST_F(Replies, TimerTickAsksForSquelchThenMeterAndRestartsTheInterval) {
  st.smeter_polling = "TRUE";
  m.Timer1.set_enabled(true);
  auto starts = m.Timer1.starts();
  m.Timer1.tick();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 E7", "00 00 00 00 F7"}));
  EXPECT_TRUE(m.Timer1.enabled());
  EXPECT_EQ(m.Timer1.starts(), starts + 2) << "the next tick is one interval after the F7";
}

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

// How the bytes arrive, read by read, and what the handler makes of them:
// "S v" a squelch reply, "M v" a meter reply, "A" an AQS message.
struct Arrival {
  const char* name;
  std::vector<std::string> reads;
  bool aqs_on;
  std::vector<std::string> handled;
};

const Arrival arrivals[] = {
    {"both polling replies in one read", {"01 00 00 00 E7 60 00 00 00 F7"}, false, {"S 1", "M 96"}},
    {"a late meter reply before the next squelch reply",
     {"60 00 00 00 F7 00 00 00 00 E7"}, false, {"M 96", "S 0"}},
    {"a reply in pieces", {"01 00", "00", "00 E7 60"}, false, {"S 1"}},
    {"a reply in pieces then the rest", {"01 00 00", "00 E7 60", "00 00 00 F7"}, false,
     {"S 1", "M 96"}},
    {"an unknown reply between two known ones", {"01 00 00 00 E7 11 22 33 44 55 60 00 00 00 F7"},
     false, {"S 1", "M 96"}},
    {"a reply cut short on the line", {"00 00 E7 60 00 00 00 F7"}, false, {"M 96"}},
    {"a message with AQS on", {"48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 5F"}, true, {"A"}},
    {"a message in two reads, then a reply", {"48 45 4C 4C 4F 20 20", "20 20 20 20 20 20 20 5F 02 00 00 00 E7"},
     true, {"A", "S 2"}},
    {"status replies with AQS on", {"01 00 00 00 E7 60 00 00 00 F7"}, true, {"S 1", "M 96"}},
    {"a message with AQS off is no reply", {"48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 5F"}, false,
     {}},
};

TEST_F(Replies, EveryWholeReplyIsHandledByItselfHoweverTheBytesArrive) {
  for (const Arrival& a : arrivals) {
    SCOPED_TRACE(a.name);
    test::Rig rig;
    std::vector<std::string> handled;
    rig.k.hooks.smeter_reading = [&](std::uint8_t v) { handled.push_back("M " + std::to_string(v)); };
    rig.k.hooks.squelch_reading = [&](std::uint8_t v) { handled.push_back("S " + std::to_string(v)); };
    rig.k.hooks.aqs_message = [&](const platform::Bytes&) { handled.push_back("A"); };
    rig.k.st.aqs_on = a.aqs_on ? "ON" : "OFF";
    for (const std::string& read : a.reads) rig.serial.receive(read);
    EXPECT_EQ(handled, a.handled);
    EXPECT_EQ(rig.serial.bytes_waiting(), 0u) << "everything waiting is read";
  }
}

TEST_F(Replies, TheBusyValueFollowsTheSquelchReplyEvenWhenTheMeterReplyCameWithIt) {
  r.serial.receive("00 00 00 00 E7 60 00 00 00 F7");
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "0");
  r.serial.receive("60 00 00 00 F7 01 00 00 00 E7");
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "1");
  EXPECT_EQ(st.squelch_byte, 1);
  EXPECT_EQ(st.smeter_byte, 0x60);
}

TEST_F(Replies, UnknownLastByteIsReadAndDropped) {
  r.serial.receive("01 02 03 04 05 06");
  EXPECT_EQ(r.serial.bytes_waiting(), 0u);
  EXPECT_TRUE(meter.empty());
  EXPECT_TRUE(squelch.empty());
  EXPECT_TRUE(aqs.empty());
}

TEST_F(Replies, FifteenByteMessagesGoToTheAqsCheckOnlyWhileAqsIsOn) {
  const std::string message = "48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 5F";
  st.aqs_on = "OFF";
  r.serial.receive(message);
  EXPECT_TRUE(aqs.empty());
  st.aqs_on = "ON";
  r.serial.receive(message);
  EXPECT_EQ(aqs, (std::vector<std::string>{message}));
  EXPECT_TRUE(meter.empty()) << "an AQS message is not a meter reply";
}

TEST(RepliesWithoutHooks, NothingIsHandedOnAndNothingBreaks) {
  test::Rig r;
  r.k.hooks = {};
  r.k.st.aqs_on = "ON";
  r.serial.receive("20 00 00 00 F7");
  r.serial.receive("01 00 00 00 E7");
  r.serial.receive("48 45 4C 4C 4F 20 20 20 20 20 20 20 20 20 4F");
  EXPECT_EQ(r.k.st.smeter_byte, 0x20);
  EXPECT_EQ(r.k.st.squelch_byte, 1);
}

// The timer, the gauge with its frame, and the two menu check marks.
void expect_polling(const ui::MainWindow& m, bool on) {
  EXPECT_EQ(m.Timer1.enabled(), on);
  EXPECT_EQ(m.Guage_s_meter.enabled(), on);
  EXPECT_EQ(m.frm_s_meter.enabled(), on);
  EXPECT_EQ(m.menu_s_meter_enabled.checked(), on);
  EXPECT_EQ(m.menu_s_meter_disabled.checked(), !on);
  if (!on) {
    EXPECT_EQ(m.Guage_s_meter.back_colour(), ui::colour::light_grey);
  }
}

TEST(Polling, DisabledNeverSendsQueriesAndFramesDoNotRestartIt) {
  test::Rig r;
  auto& m = r.k.frm_main;
  r.k.st.smeter_polling = "FALSE";
  features::apply_smeter_polling(r.k);
  expect_polling(m, false);
  EXPECT_FALSE(m.menu_s_meter_logging.enabled());
  r.k.st.tx_freq_mhz = 145.9;
  m.OPT_RX_USB.click();
  EXPECT_FALSE(m.Timer1.enabled());
  for (const auto& f : r.frames()) {
    EXPECT_NE(f, "00 00 00 00 E7");
    EXPECT_NE(f, "00 00 00 00 F7");
  }
}

TEST(Polling, EnabledAtStartUpStartsTheTimer) {
  test::Rig r;
  r.k.st.smeter_polling = "TRUE";
  features::apply_smeter_polling(r.k);
  expect_polling(r.k.frm_main, true);
  EXPECT_TRUE(r.k.frm_main.menu_s_meter_logging.enabled());
  EXPECT_TRUE(r.frames().empty());
}

TEST(Polling, MenuItemsSwitchPollingAndLeaveTheLogMenuOnDisable) {
  test::Rig r;
  auto& m = r.k.frm_main;
  r.k.st.smeter_polling = "TRUE";
  features::apply_smeter_polling(r.k);
  m.Guage_s_meter.set_fvalue(50);
  m.menu_s_meter_disabled.click();
  EXPECT_EQ(r.k.st.smeter_polling, "FALSE");
  expect_polling(m, false);
  EXPECT_EQ(m.Guage_s_meter.fvalue(), 0);
  EXPECT_TRUE(m.menu_s_meter_logging.enabled()) << "the logging menu stays as it was";

  m.menu_s_meter_logging.set_enabled(false);
  m.menu_s_meter_enabled.click();
  EXPECT_EQ(r.k.st.smeter_polling, "TRUE");
  expect_polling(m, true);
  EXPECT_TRUE(m.menu_s_meter_logging.enabled());
  EXPECT_TRUE(r.frames().empty());
}

}  // namespace
}  // namespace kestrel::radio
