// S-meter polling on the main window's timer, as the program gives it to the
// link: a tick is a polling round, the menu items switch it, and a transmit
// frequency, a transmit mode or the S-meter log's pauses start it afresh.
#include <gtest/gtest.h>

#include "features/smeter_display.hpp"
#include "features/smeter_log_rig.hpp"
#include "operating/frequencies.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/modes_rig.hpp"
#include "radio/replies.hpp"
#include "radio/terrestrial.hpp"

namespace kestrel::program {
namespace {

using features::Entries;
using features::LogRig;
using operating::Modes;
using operating::send_tx_freq;
using operating::send_tx_mode;
using radio::Frames;
using radio::Replies;
using radio::Terrestrial;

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

TEST_F(Replies, TimerTickAsksForSquelchThenMeterAndRestartsTheInterval) {
  st.smeter_polling = "TRUE";
  m.Timer1.set_enabled(true);
  auto starts = m.Timer1.starts();
  m.Timer1.tick();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 E7", "00 00 00 00 F7"}));
  EXPECT_TRUE(m.Timer1.enabled());
  EXPECT_EQ(m.Timer1.starts(), starts + 2) << "the next tick is one interval after the F7";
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

TEST_F(Terrestrial, TransmitFrequencyAlwaysGoesOutWith2EAndPausesPolling) {
  st.smeter_polling = "TRUE";
  m.Timer1.set_enabled(true);
  auto starts = m.Timer1.starts();
  st.tx_freq_mhz = 145.9;
  send_tx_freq(r.k);
  st.full_duplex = "ON";
  send_tx_freq(r.k);
  EXPECT_EQ(r.frames(), (Frames{"14 59 00 00 2E", "14 59 00 00 2E"}));
  EXPECT_EQ(m.txt_Transmit.text(), "145.90000");
  EXPECT_TRUE(m.Timer1.enabled());
  EXPECT_GT(m.Timer1.starts(), starts);
}

TEST_F(Modes, TransmitModeRestartsPollingOnlyWhenEnabled) {
  st.smeter_polling = "FALSE";
  st.tx_mode = "USB";
  send_tx_mode(r.k);
  EXPECT_FALSE(m.Timer1.enabled());
  st.smeter_polling = "TRUE";
  send_tx_mode(r.k);
  EXPECT_TRUE(m.Timer1.enabled());
}

TEST(SmeterLog, EnablingAsksForTheFileAndPausesThreeTimes) {
  LogRig r;
  r.start_logging();
  EXPECT_EQ(r.prompts.prompts, Entries{"File name"});
  EXPECT_EQ(r.prompts.presets, Entries{"KESTREL.log"});
  EXPECT_EQ(r.transcript.entries, (Entries{"pace 4", "pace 4", "pace 4"}));
  const ui::MainWindow& m = r.k.frm_main;
  EXPECT_EQ(r.k.st.smeter_logging, "TRUE");
  EXPECT_TRUE(m.menu_logging_enabled.checked());
  EXPECT_FALSE(m.menu_logging_enabled.enabled());
  EXPECT_FALSE(m.Menu_logging_disabled.checked());
  EXPECT_TRUE(m.Timer1.enabled()) << "polling goes on";
}

TEST(SmeterLog, AFileThatCannotBeOpenedIsReportedAndLoggingStaysOff) {
  LogRig r;
  r.prompts.file_answers = {(r.dir.path() / "no such dir" / "x.log").string()};
  r.k.frm_main.menu_logging_enabled.click();
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_TRUE(r.prompts.messages[0].starts_with("The S-meter log cannot be opened: "));
  EXPECT_EQ(r.k.st.smeter_logging, "FALSE");
  EXPECT_TRUE(r.k.frm_main.menu_logging_enabled.enabled());
  EXPECT_TRUE(r.k.frm_main.Timer1.enabled());
}

}  // namespace
}  // namespace kestrel::program
