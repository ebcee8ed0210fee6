#include "operating/selection.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/text.hpp"
#include "operating/arrangements.hpp"
#include "operating/satellite_rig.hpp"
#include "operating/tracking.hpp"

namespace kestrel::operating {
namespace {

using ui::MainWindow;

const std::string example = "SAT1|145.9|435.5|USB|LSB|0|0|REV|NONE";

struct ParseRow {
  const char* what;
  std::string selection;
  bool applied;
  std::string error;  // part of the only error line, or "" for none
  std::optional<std::uint8_t> port;
  double rx, tx;
  ui::Control MainWindow::*lock;
};

TEST(ParseSatSelection, Table) {
  const ParseRow rows[] = {
      {"the documented example", example, true, "", std::nullopt, 145.9, 435.5,
       &MainWindow::opt_tuning_locked_rev},
      {"field 9 is the rest, separators and all", "AO-7|145.95|432.15|USB|LSB|0|0|REV|12|3", true,
       "port left alone: 12|3", std::nullopt, 145.95, 432.15, &MainWindow::opt_tuning_locked_rev},
      {"0 is a byte for the port", "SO-50|436.795|145.85|FM|FM|0|0|NORM|0", true, "", 0, 436.795,
       145.85, &MainWindow::opt_locked},
      {"255 is the highest byte", "SO-50|436.795|145.85|FM|FM|0|0|SPLIT|255", true, "", 255,
       436.795, 145.85, &MainWindow::opt_unlocked},
      {"256 is no byte", "SO-50|436.795|145.85|FM|FM|0|0|NORM|256", true, "port left alone: 256",
       std::nullopt, 436.795, 145.85, &MainWindow::opt_locked},
      {"a lower-case sense changes no lock", "SAT1|145.9|435.5|USB|LSB|0|0|rev|NONE", true, "",
       std::nullopt, 145.9, 435.5, &MainWindow::opt_locked},
      {"frequencies are read leniently", "X|abc|  435.5MHz|USB|LSB|0|0|NORM|NONE", true,
       "Receive frequency not sent", std::nullopt, 0, 435.5, &MainWindow::opt_locked},
      {"an empty selection", "", false, "   Parse_sat_selection detected Null Sat_selection string",
       std::nullopt, 144.2, 144.2, &MainWindow::opt_locked},
      {"seven separators", "SAT1|145.9|435.5|USB|LSB|0|0|REV", false,
       "Invalid Satellite Selection string (nine fields needed):SAT1|145.9|435.5|USB|LSB|0|0|REV",
       std::nullopt, 144.2, 144.2, &MainWindow::opt_locked},
  };
  for (const ParseRow& row : rows) {
    SCOPED_TRACE(row.what);
    SatelliteRig s;
    s.st.parport_byte = 7;
    s.st.scratch_rx[4] = "145.90000";
    s.apply(row.selection);
    auto& errors = s.r.k.frm_errors.txt_lines.items();
    if (row.error.empty()) {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors.front().find(row.error), std::string::npos) << errors.front();
    }
    EXPECT_EQ(s.diag.txt_sat_selection.text(), row.selection);
    EXPECT_EQ(s.st.scratch_rx[4], "Empty");
    EXPECT_DOUBLE_EQ(s.st.rx_freq_mhz, row.rx);
    EXPECT_DOUBLE_EQ(s.st.tx_freq_mhz, row.tx);
    EXPECT_TRUE((s.m.*row.lock).checked());
    if (row.port) {
      EXPECT_EQ(s.st.parport_byte, *row.port);
      EXPECT_EQ(s.r.parallel.writes, (std::vector<std::pair<int, std::uint8_t>>{{888, *row.port}}));
    } else {
      EXPECT_EQ(s.st.parport_byte, 7);
      EXPECT_TRUE(s.r.parallel.writes.empty());
    }
    if (row.applied) {
      EXPECT_EQ(s.st.full_duplex, "ON");
      EXPECT_EQ(s.st.downlink_at_sat, row.rx);
      EXPECT_EQ(s.st.uplink_at_sat, row.tx);
      EXPECT_EQ(s.m.txt_status.caption(), s.st.sat_name);
      EXPECT_EQ(s.r.frames().back(), "00 00 00 00 8A") << "tone squelch off comes last";
    } else {
      EXPECT_TRUE(s.r.frames().empty()) << "nothing reaches the radio";
      EXPECT_EQ(s.st.full_duplex, "OFF");
      EXPECT_EQ(s.st.sat_name, "");
    }
  }
}

TEST_F(SatelliteTest, TheDocumentedExampleOnTheWire) {
  apply(example);
  // A mode button that changes runs its own action, which sends the mode once
  // more (and takes AQS off on the way to USB).
  EXPECT_EQ(r.frames(),
            (Frames{"00 00 00 00 0E", "00 00 00 00 27", "00 00 00 00 27", "00 00 00 00 8C",
                    "00 00 00 00 8B", "01 00 00 00 17", "01 00 00 00 17", "14 59 00 00 1E",
                    "43 55 00 00 2E", "00 00 00 00 8A"}));
  EXPECT_EQ(st.sat_name, "SAT1");
  EXPECT_EQ(st.rx_mode, "USB");
  EXPECT_EQ(st.tx_mode, "LSB");
  EXPECT_EQ(st.tracking_sense, "REV");
  EXPECT_EQ(st.freq_locked, 1);
  EXPECT_EQ(st.afc_step_up_mhz, -0.0001);
  EXPECT_EQ(m.txt_recieve.caption(), "145.90000");
  EXPECT_EQ(m.txt_Transmit.caption(), "435.50000");
}

TEST_F(SatelliteTest, EverySetUpIsSentWholeAndInOrderEvenWhenNothingChanges) {
  apply(example);
  r.take_frames();
  apply(example);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 0E", "00 00 00 00 27", "01 00 00 00 17",
                                "14 59 00 00 1E", "43 55 00 00 2E", "00 00 00 00 8A"}));
}

TEST_F(SatelliteTest, AnInstalledModuleGetsItsBandFirstOneModuleAtMost) {
  apply(example);
  struct Modules {
    const char *m220, *m6, *m23;
    const char* preset;
  };
  const Modules rows[] = {{"TRUE", "TRUE", "TRUE", "22 21 00 00 2E"},
                          {"FALSE", "TRUE", "TRUE", "05 01 25 00 2E"},
                          {"FALSE", "FALSE", "TRUE", "C9 61 00 00 2E"}};
  for (const Modules& row : rows) {
    st.module_220 = row.m220;
    st.module_6m = row.m6;
    st.module_23cm = row.m23;
    r.take_frames();
    apply(example);
    EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 0E", row.preset, "00 00 00 00 27", "01 00 00 00 17",
                                  "14 59 00 00 1E", "43 55 00 00 2E", "00 00 00 00 8A"}));
  }
}

TEST_F(SatelliteTest, ASelectionEndsWithAfcOffAndTheBarsAtZero) {
  apply("FO-29|435.85|145.95|USB|LSB|2254|spare words|REV|NONE");
  m.OPT_AFC_ON.click();
  m.scr_m_tune.set_value(3);
  r.k.frm_main.lbl_help.set_caption("Man");
  apply("RS-44|435.64|145.965|USB|LSB|0|0|REV|NONE");
  EXPECT_TRUE(m.OPT_AFC_OFF.checked());
  EXPECT_EQ(st.afc_active, 0);
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_EQ(m.lbl_help.caption(), "");
  EXPECT_EQ(r.frames().back(), "00 00 00 00 8A");
  EXPECT_EQ(hertz(r.frames().end()[-2]), 145965000) << "the new uplink, not a tuned one";
}

TEST_F(SatelliteTest, TheOtherFieldsAreKept) {
  apply("FO-29|435.85|145.95|USB|LSB|2254|spare words|REV|NONE");
  EXPECT_EQ(st.rx_conv_factor_mhz, 2254);
  EXPECT_EQ(st.sat_spare, "spare words");
  EXPECT_EQ(m.txt_status.caption(), "FO-29");
  EXPECT_TRUE(m.options_save_sat.enabled());
  EXPECT_FALSE(m.options_save_mem.enabled());
}

TEST_F(SatelliteTest, TheConfiguredSeparatorSplits) {
  st.field_separator = ";";
  apply("AO-7;145.95;432.15;USB;LSB;0;0;REV;NONE");
  EXPECT_EQ(st.sat_name, "AO-7");
  EXPECT_EQ(st.rx_freq_mhz, 145.95);
  apply(example);
  EXPECT_NE(r.last_error().find("Invalid Satellite Selection string"), std::string::npos);
  st.field_separator = "";
  apply("AO-7;145.95;432.15;USB;LSB;0;0;REV;NONE");
  EXPECT_NE(r.last_error().find("Invalid Satellite Selection string"), std::string::npos);
}

TEST_F(SatelliteTest, ASecondSelectionKeepsTheTerrestrialStateOfTheFirst) {
  st.rx_freq_mhz = 145.5;
  apply(example);
  apply("RS-44|435.64|145.965|USB|LSB|0|0|REV|NONE");
  r.take_frames();
  operating::normal_operation(r.k);
  EXPECT_EQ(st.rx_freq_mhz, 145.5);
  EXPECT_EQ(st.rx_mode, "FM");
  EXPECT_EQ(r.frames().back(), "14 55 00 00 01");
  EXPECT_FALSE(m.options_save_sat.enabled());
}

// --- Saving ---------------------------------------------------------------------

TEST_F(Saving, TheCurrentSetUpIsAppendedUnderTheNameGiven) {
  r.dir.write("satdata.dat", "# mine\r\nAO-7|145.95|432.15|USB|LSB|0|0|REV|NONE\r\n");
  apply("FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  r.prompts.answers = {"FO-29 low"};
  m.options_save_sat.click();
  EXPECT_EQ(r.prompts.prompts.back(), "Enter Name for new Satellite Selection");
  EXPECT_EQ(r.prompts.presets.back(), "KESTREL");
  EXPECT_EQ(r.prompts.titles.back(), "KESTREL");
  EXPECT_EQ(saved(),
            "# mine\r\nAO-7|145.95|432.15|USB|LSB|0|0|REV|NONE\r\n"
            "FO-29 low|435.85|145.95|USB|LSB|0|0|REV|0\r\n")
      << "the port byte is written as a number, never NONE";
  EXPECT_TRUE(r.prompts.messages.empty());
}

TEST_F(Saving, ShortestNumbersAndTheFieldsAsTheyStand) {
  apply("X|1296.1|435.12345|CW|CWN|2254.5|0|SPLIT|129");
  r.prompts.answers = {"KESTREL"};
  operating::save_sat_selection(r.k);
  EXPECT_EQ(saved(), "KESTREL|1296.1|435.12345|CW|CWN|2254.5|0|SPLIT|129\r\n");
}

TEST_F(Saving, NoNameNoData) {
  apply(example);
  operating::save_sat_selection(r.k);  // cancelled
  EXPECT_EQ(r.prompts.messages, (std::vector<std::string>{"Data not saved"}));
  EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "satdata.dat"));
}

TEST_F(Saving, NamesThatWouldBreakTheLineAreRefused) {
  apply(example);
  for (const char* name : {"AO|7", "#7"}) {
    r.prompts.answers = {name};
    operating::save_sat_selection(r.k);
    ASSERT_FALSE(r.prompts.messages.empty());
    EXPECT_TRUE(r.prompts.messages.back().ends_with(" - Data not saved")) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "satdata.dat"));
}

TEST_F(Saving, ALastLineWithoutItsEndIsNotJoinedToTheNewOne) {
  r.dir.write("satdata.dat", "AO-7|145.95|432.15|USB|LSB|0|0|REV|NONE");
  apply(example);
  r.prompts.answers = {"S"};
  operating::save_sat_selection(r.k);
  EXPECT_EQ(saved(),
            "AO-7|145.95|432.15|USB|LSB|0|0|REV|NONE\r\nS|145.9|435.5|USB|LSB|0|0|REV|0\r\n");
}

TEST_F(Saving, OutsideLevelOneTheRadioFrequenciesAreSaved) {
  apply("FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE");
  m.opt_1khz.click();
  m.scr_m_tune.set_value(7);  // Rev: down 435.857, up 145.943
  r.prompts.answers = {"FO-29"};
  operating::save_sat_selection(r.k);
  EXPECT_EQ(saved(), "FO-29|435.857|145.943|USB|LSB|0|0|REV|0\r\n");
}

// --- The example file --------------------------------------------------------------

TEST(SatdataExample, EveryLineAppliesWithoutAnErrorLine) {
  const auto file = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "examples" / "satdata.dat";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::ostringstream text;
  text << in.rdbuf();
  int selections = 0;
  for (const std::string& line : app::lines_of(text.str())) {
    if (app::is_comment(line)) continue;
    SCOPED_TRACE(line);
    ++selections;
    SatelliteRig s;
    s.apply(line);
    EXPECT_TRUE(s.r.k.frm_errors.txt_lines.items().empty()) << s.r.last_error();
    EXPECT_EQ(s.st.full_duplex, "ON");
    EXPECT_GT(s.st.rx_freq_mhz, 0);
    EXPECT_GT(s.st.tx_freq_mhz, 0);
    const std::string& sense = s.st.tracking_sense;
    EXPECT_TRUE(sense == "NORM" || sense == "REV" || sense == "SPLIT") << sense;
  }
  EXPECT_GT(selections, 0);
}

}  // namespace
}  // namespace kestrel::operating
