#include "program/startup.hpp"

#include <gtest/gtest.h>

#include "app/messages.hpp"
#include "program/maintenance.hpp"
#include "support/fakes.hpp"

namespace kestrel::program {
namespace {

using app::Station;
using app::Variant;

struct MaintCase {
  const char* ft736dbg;  // nullptr: unset
  const char* callsign;
  bool shown;
};

class MaintenanceMenu : public testing::TestWithParam<MaintCase> {};

TEST_P(MaintenanceMenu, ShownForTheDebugVariableOrTheMaintenanceCallsign) {
  const MaintCase& c = GetParam();
  test::Rig r;
  if (c.ft736dbg) r.env.vars["FT736DBG"] = c.ft736dbg;
  r.k.st.callsign = c.callsign;
  r.k.frm_main.menu_maint.set_visible(false);
  program::initialise_station(r.k);
  EXPECT_EQ(r.k.frm_main.menu_maint.visible(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaintenanceMenu,
    testing::Values(MaintCase{nullptr, "G4ABC", false}, MaintCase{"TRUE", "G4ABC", true},
                    MaintCase{"true", "G4ABC", false}, MaintCase{nullptr, "QQ0ZZZ", true},
                    MaintCase{nullptr, "QQ0ZZZ/P", true}, MaintCase{nullptr, "QQ0ZZ", false},
                    MaintCase{nullptr, "qq0zzz", false}, MaintCase{"TRUE", "", true}));

TEST(Startup, MaintenanceCallsignIsASetting) {
  test::Rig r;
  r.k.st.maintenance_callsign = "ZZ9ZZZ";
  r.k.st.callsign = "ZZ9ZZZ";
  program::initialise_station(r.k);
  EXPECT_TRUE(r.k.frm_main.menu_maint.visible());
}

TEST(Startup, CommaNumberFormatHidesTheTwoAddCurrentRigStateItems) {
  test::Rig r;
  r.clock.separator = ',';
  program::initialise_station(r.k);
  EXPECT_EQ(r.k.st.decimal_point_ok, "FALSE");
  EXPECT_FALSE(r.k.frm_main.options_save_mem.visible());
  EXPECT_FALSE(r.k.frm_main.options_save_sat.visible());
}

TEST(Startup, PeriodNumberFormatKeepsThem) {
  test::Rig r;
  program::initialise_station(r.k);
  EXPECT_EQ(r.k.st.decimal_point_ok, "TRUE");
  EXPECT_TRUE(r.k.frm_main.options_save_mem.visible());
}

TEST(Startup, ValuesTheStartUpReplaces) {
  test::Rig r;
  Station& st = r.k.st;
  st.step_divisor = 1000;
  st.rpt_direction = "+";
  st.ctcss_mode = "ENCODE";
  st.afc_active = 1;
  st.afc_disc = 1;
  st.rx_freq_mhz = 145.5;
  st.start_mode = Variant::text("USB");
  program::initialise_station(r.k);
  EXPECT_EQ(st.step_divisor, 200);
  EXPECT_EQ(st.ctcss_mode, "OFF");
  EXPECT_EQ(st.afc_active, 0);
  EXPECT_EQ(st.afc_disc, 0);
  EXPECT_EQ(st.tx_freq_mhz, 145.5);
  EXPECT_EQ(st.downlink_at_sat, 145.5);
  EXPECT_EQ(st.uplink_at_sat, 145.5);
  EXPECT_EQ(st.rx_mode, "USB");
  EXPECT_EQ(st.scratch_single[0], "Empty");
  EXPECT_EQ(st.scratch_tx[10], "Empty");
  EXPECT_TRUE(r.k.frm_main.opt_offset_simplex.checked());
}

TEST(Startup, APortThatCannotBeOpenedIsReportedAndTheProgramRunsOn) {
  test::Rig r;
  r.serial.fail_open = true;
  r.serial.fail_write = true;
  program::initialise_station(r.k);
  ASSERT_FALSE(r.prompts.messages.empty());
  EXPECT_NE(r.prompts.messages.front().find("Cannot open the serial port"), std::string::npos);
  int dropped_lines = 0;
  for (const auto& line : r.k.frm_errors.txt_lines.items())
    if (line.find("dropped") != std::string::npos) ++dropped_lines;
  EXPECT_EQ(dropped_lines, 1) << "one line for the dropped frames, not one per frame";
}

TEST(Startup, TheMainWindowsTitleNamesThePortInUseOrThatNoneIsOpen) {
  const std::string base = "QQ0ZZZ FT736 Control Program \u2014 ";
  test::Rig r;
  program::initialise_station(r.k);
  EXPECT_EQ(r.k.frm_main.caption(), base + "/dev/null");

  r.serial.set_open(false);
  r.serial.on_failure("the device stopped answering");
  EXPECT_EQ(r.k.frm_main.caption(), base + "no port open");
  r.serial.set_open(true);
  r.serial.on_restored();
  EXPECT_EQ(r.k.frm_main.caption(), base + "/dev/null");

  test::Rig closed;
  closed.serial.set_open(false);
  closed.serial.fail_open = true;
  program::initialise_station(closed.k);
  EXPECT_EQ(closed.k.frm_main.caption(), base + "no port open");
}

TEST(Shutdown, ClosingTheMainWindowSendsCatOffOnce) {
  test::Rig r;
  r.k.frm_main.close();
  r.k.frm_main.close();
  EXPECT_EQ(r.frames(), std::vector<std::string>{"00 00 00 00 80"});
  EXPECT_TRUE(r.k.ended);
}

TEST(Shutdown, ExitSendsCatOffOnceAndEndsAtOnce) {
  test::Rig r;
  r.k.frm_main.file_exit.click();
  r.k.frm_main.close();  // the window closing as the program ends adds nothing
  EXPECT_EQ(r.frames(), std::vector<std::string>{"00 00 00 00 80"});
  EXPECT_TRUE(r.k.ended);
}

TEST(ErrorWindow, TimedLinesStartWithTheDateAndTime) {
  test::Rig r;
  error_print_timed(r.k, " Illegal Recieve mode: usb - Defaulting to FM");
  error_print(r.k, "Error - Illegal split frequency in offset tuning routine:5");
  const auto& lines = r.k.frm_errors.txt_lines.items();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "2026-12-22 10:30:00 Illegal Recieve mode: usb - Defaulting to FM");
  EXPECT_EQ(lines[1], "Error - Illegal split frequency in offset tuning routine:5");
}

TEST(Maintenance, ShowAndHideMoveBothWindowsAndTheMarks) {
  test::Rig r;
  auto& m = r.k.frm_main;
  m.menu_maint_show.click();
  EXPECT_TRUE(r.k.frm_diagnostic.visible());
  EXPECT_TRUE(r.k.frm_errors.visible());
  EXPECT_TRUE(m.menu_maint_show.checked());
  EXPECT_FALSE(m.menu_maint_hide.checked());
  m.menu_maint_hide.click();
  EXPECT_FALSE(r.k.frm_diagnostic.visible());
  EXPECT_FALSE(r.k.frm_errors.visible());
  EXPECT_FALSE(m.menu_maint_show.checked());
  EXPECT_TRUE(m.menu_maint_hide.checked());
}

TEST(Maintenance, ClosingTheDiagnosticWindowHidesItOnlyAndUnmarksShow) {
  test::Rig r;
  program::diagnostics_show(r.k);
  r.k.frm_diagnostic.close();
  EXPECT_FALSE(r.k.frm_diagnostic.visible());
  EXPECT_TRUE(r.k.frm_errors.visible());
  EXPECT_FALSE(r.k.frm_main.menu_maint_show.checked());
  EXPECT_TRUE(r.k.frm_main.menu_maint_hide.checked());
}

TEST(HelpMenu, AboutShowsTheSplashAndDocumentationNamesTheFileAndWhereTheDocsAreHere) {
  test::Rig r;
  r.k.frm_main.menu_help_about.click();
  EXPECT_TRUE(r.k.frm_intro.visible());
  const std::string documented =
      "The documentation for this program is contained in the file FT736.DOC. (MS/WORD "
      "source format)\n\nOn this system: the manual page (man kestrel)";

  r.k.frm_main.menu_help_docs.click();
  EXPECT_EQ(r.prompts.messages.back(), documented + ".") << "no README found";
  EXPECT_TRUE(r.prompts.files_offered.empty());
  EXPECT_EQ(r.prompts.titles.back(), "KESTREL");

  r.env.readme = "/usr/share/doc/kestrel/README.md";
  r.k.frm_main.menu_help_docs.click();
  EXPECT_EQ(r.prompts.messages.back(),
            documented + " and the README, /usr/share/doc/kestrel/README.md.");
  EXPECT_EQ(r.prompts.files_offered, std::vector<std::string>{"/usr/share/doc/kestrel/README.md"});
}

}  // namespace
}  // namespace kestrel::program

namespace kestrel::program {
namespace {

TEST(StartupFrames, TwoMetreFmStartWithoutFilesOrCallsign) {
  test::Rig r;
  program::load_main_window(r.k);
  std::vector<std::string> expected{
      "00 00 00 00 00",  // CAT on
      "00 00 00 00 8E",  // full duplex off
      "00 00 00 00 8C",  // digital squelch off
      "00 00 00 00 8C", "00 00 00 00 8B",  // AQS off switches digital squelch off first
      "14 42 00 00 01",                    // receive frequency 144.2
      "08 00 00 00 07",                    // FM
  };
  auto frames = r.frames();
  ASSERT_GE(frames.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 7), expected);
}

}  // namespace
}  // namespace kestrel::program

namespace kestrel::program {
namespace {

TEST(StartupFrames, AStartInSatelliteOperationKeepsTheVfoModeFrame) {
  test::Rig r;
  r.dir.write("startcfg.dat",
              "SATELLITE\r\nAO-7|145.95|432.15|USB|LSB|0|X|REV|NONE\r\nNONE\r\n");
  program::load_main_window(r.k);
  EXPECT_EQ(r.k.st.full_duplex, "ON");
  EXPECT_TRUE(r.k.frm_main.frm_locked_tuning.visible());
}

TEST(StartupFrames, ATerrestrialStartHidesIt) {
  test::Rig r;
  program::load_main_window(r.k);
  EXPECT_FALSE(r.k.frm_main.frm_locked_tuning.visible());
}

}  // namespace
}  // namespace kestrel::program
