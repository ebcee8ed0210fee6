#include "operating/memory_recall.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/text.hpp"
#include "storage/memory.hpp"
#include "support/band_edges.hpp"
#include "support/on_two_metres.hpp"

namespace kestrel::operating {
namespace {

using Lines = std::vector<std::string>;
using Frames = std::vector<std::string>;

constexpr const char* ctcss_off = "00 00 00 00 8A";
constexpr const char* simplex = "00 00 00 00 89";

struct Memories : test::OnTwoMetres {
  ui::RepeaterWindow& w = r.k.frm_repeater;
  void SetUp() override {
    OnTwoMetres::SetUp();
    st.parallel_port_address = 888;
  }
  // The operator opens the memory window, picks or types a line and presses OK.
  void open_window() {
    m.cmd_repeater.click();
    r.take_frames();
  }
  void recall(const std::string& line) {
    st.mem_selection = line;
    recall_memory(r.k);
  }
};

TEST_F(Memories, TheWindowListsMemoryDatAfreshEachTimeItOpens) {
  r.dir.write("memory.dat",
              "# 2 m\r\n\r\nOne|145.6|0|0|FM|-600|OFF|0|NONE\r\n\r\n"
              "Two|146.52|0|0|FM|S0|OFF|0|NONE\r\n\r\n\r\n");
  open_window();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.cbo_repeater.items(),
            (Lines{"One|145.6|0|0|FM|-600|OFF|0|NONE", "Two|146.52|0|0|FM|S0|OFF|0|NONE"}));
  EXPECT_EQ(w.cbo_repeater.text(), "Memory Selections");
  EXPECT_FALSE(w.cmd_repeater_ok.enabled());
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::light_grey);

  w.cbo_repeater.set_list_index(1);
  w.cmd_repeater_ok.click();
  r.dir.write("memory.dat", "Three|433.5|0|0|FM|S0|OFF|0|NONE\r\n");
  open_window();
  EXPECT_EQ(w.cbo_repeater.items(), Lines{"Three|433.5|0|0|FM|S0|OFF|0|NONE"});
  EXPECT_EQ(w.cbo_repeater.text(), "Memory Selections");
  EXPECT_FALSE(w.cmd_repeater_ok.enabled());
}

TEST_F(Memories, OpeningTheWindowRestoresTerrestrialOperation) {
  m.cmd_repeater.click();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8E", "08 00 00 00 07", "14 42 00 00 01"}));
}

TEST_F(Memories, AMissingMemoryDatIsAnEmptyList) {
  open_window();
  EXPECT_TRUE(w.visible());
  EXPECT_TRUE(w.cbo_repeater.items().empty());
  EXPECT_TRUE(r.k.frm_errors.txt_lines.items().empty());
  EXPECT_TRUE(r.prompts.messages.empty());
}

TEST_F(Memories, AMemoryDatThatCannotBeUsedIsAnEmptyListAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::string why;
  } cases[] = {
      {"too large",
       [](const std::filesystem::path& p) {
         std::ofstream big(p, std::ios::binary);  // sparse: the size without the disk
         big.seekp(17 * 1024 * 1024);
         big.put('\n');
       },
       "more than the 16 MiB a data file may hold; it is not read"},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "is a directory, not a file"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path memory = r.dir.path() / "memory.dat";
    std::filesystem::remove_all(memory);
    c.make(memory);
    r.k.frm_errors.txt_lines.set_items({});
    w.hide();
    open_window();
    EXPECT_TRUE(w.cbo_repeater.items().empty()) << c.what;
    const Lines said = r.k.frm_errors.txt_lines.items();
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_NE(said[0].find(" memory.dat cannot be used: " + memory.string()), std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find(c.why), std::string::npos) << said[0];
  }
}

TEST_F(Memories, APickOrATypedLineEnablesOkAndOkRecallsIt) {
  r.dir.write("memory.dat", "One|145.6|0|0|FM|-600|OFF|0|NONE\r\n");
  open_window();
  w.cbo_repeater.set_list_index(0);
  EXPECT_EQ(st.mem_selection, "One|145.6|0|0|FM|-600|OFF|0|NONE");
  EXPECT_TRUE(w.cmd_repeater_ok.enabled());

  open_window();
  st.sat_selection = "AO-10|...";
  w.cbo_repeater.type_text("Typed|146.52|0|0|FM|S0|OFF|0|NONE");
  EXPECT_TRUE(w.cmd_repeater_ok.enabled());
  EXPECT_EQ(st.sat_selection, "") << "one selection clears the other";
  w.cmd_repeater_ok.click();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(r.frames().front(), "14 65 20 00 01");
  EXPECT_EQ(m.txt_status.caption(), "Typed");
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::green);
}

TEST_F(Memories, SimplexRecallSendsNoAmount) {
  recall("Club|146.94|0|0|FM|S0|OFF|0|NONE");
  EXPECT_EQ(r.frames(),
            (Frames{"14 69 40 00 01", "08 00 00 00 07", ctcss_off, ctcss_off, simplex}));
  EXPECT_EQ(st.rpt_direction, "S");
  EXPECT_EQ(st.rpt_offset_khz, 0);
}

TEST_F(Memories, MinusRecallSendsTheDirectionThenTheAmountAfterTheTone) {
  recall("Rpt|145.6|0|0|FM|-600|ENCODE|88.5|NONE");
  // Buttons that move run their own click actions first (encode also switches AQS off).
  EXPECT_EQ(r.frames(),
            (Frames{"14 56 00 00 01", "08 00 00 00 07", "3A 00 00 00 FA", "00 00 00 00 8C",
                    "00 00 00 00 8B", "00 00 00 00 4A", "00 00 00 00 4A", "00 00 00 00 09",
                    "00 00 00 00 09", "00 06 00 00 F9"}));
  EXPECT_TRUE(m.opt_offset_minus.checked());
  EXPECT_TRUE(m.opt_ctcss_enc.checked());
  EXPECT_EQ(m.frm_rpt_offset.caption(), "600 Khz");
  EXPECT_EQ(m.frm_ctcss.caption(), "PL 88.5");
}

struct BandCase {
  const char* freq;
  std::array<double, 5> band_freq;
};

TEST_F(Memories, RecallStoresTheFrequencyAsItsBandsReturnFrequency) {
  const BandCase cases[] = {
      {"146.94", {146.94, 432.1, 222.1, 50.125, 1296.1}},
      {"446.0", {144.2, 446.0, 222.1, 50.125, 1296.1}},
      {"2401.5", {144.2, 432.1, 222.1, 50.125, 1296.1}},
  };
  for (const BandCase& c : cases) {
    st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
    recall(std::string("Mem|") + c.freq + "|0|0|FM|S0|OFF|0|NONE");
    EXPECT_EQ(st.band_freq, c.band_freq) << c.freq;
  }
}

TEST_F(Memories, UpdateBandFreqTakesTheFirstBandThatMatches) {
  const BandCase cases[] = {
      {"50", {144.2, 432.1, 222.1, 50, 1296.1}},
      {"49.9", {144.2, 432.1, 222.1, 50.125, 1296.1}},
      {"144", {144, 432.1, 222.1, 50.125, 1296.1}},
      {"220", {144.2, 432.1, 220, 50.125, 1296.1}},
      {"420", {144.2, 420, 222.1, 50.125, 1296.1}},
      {"1200", {144.2, 432.1, 222.1, 50.125, 1200}},
      {"2000", {144.2, 432.1, 222.1, 50.125, 2000}},
  };
  for (const BandCase& c : cases) {
    st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
    update_band_freq(r.k, c.freq);
    EXPECT_EQ(st.band_freq, c.band_freq) << c.freq;
  }
}

TEST_F(Memories, ABandChangeEndsOnTheMemoryWithItsNameShown) {
  m.scr_m_tune.set_value(10);
  r.take_frames();
  recall("Town|446.0|0|0|FM|S0|OFF|0|NONE");
  // The return slot is set before the bar goes back to 0, so every frequency frame
  // on the way, the band switch's included, carries the memory's frequency.
  for (const std::string& f : r.frames())
    if (f.ends_with(" 01")) {
      EXPECT_EQ(f, "44 60 00 00 01");
    }
  EXPECT_TRUE(m.opt_70cm.checked());
  EXPECT_EQ(m.scr_m_tune.value(), 0);
  EXPECT_EQ(st.rx_freq_mhz, 446.0);
  EXPECT_EQ(st.downlink_at_sat, 446.0);
  EXPECT_EQ(m.txt_status.caption(), "Town") << "the band switch clears the panel first";
  EXPECT_EQ(m.txt_recieve.caption(), "446.00000");
}

TEST_F(Memories, A13cmMemoryTunesFromItsOwnFrequency) {
  st.rx_converter = "TRUE";
  st.rx_conv_factor_mhz = 2254;
  recall("Far|2401.5|0|0|FM|S0|OFF|0|NONE");
  EXPECT_TRUE(m.opt_12cm.checked());
  EXPECT_EQ(st.downlink_at_sat, 2401.5);
  m.scr_m_tune.set_value(1);
  EXPECT_EQ(r.frames().back(), "14 75 05 00 01");  // 2401.505 less the converter's 2254
}

TEST_F(Memories, NoneLeavesTheParallelPortAloneANumberIsWritten) {
  st.parport_byte = 7;
  recall("Club|146.94|0|0|FM|S0|OFF|0|NONE");
  EXPECT_TRUE(r.parallel.writes.empty());
  EXPECT_EQ(st.parport_byte, 7);

  recall("Club|146.94|0|0|FM|S0|OFF|0|0");
  EXPECT_EQ(r.parallel.writes, (std::vector<std::pair<int, std::uint8_t>>{{888, 0}}));
  EXPECT_EQ(st.parport_byte, 0);
}

TEST_F(Memories, TheAntennaPositionAndTheSelectionAreShownOnTheDiagnosticWindow) {
  recall("Beam|432.2|45|-3|USB|S0|OFF|0|NONE");
  EXPECT_EQ(r.k.frm_diagnostic.lbl_antenna.text(), " 45|-3");
  EXPECT_EQ(r.k.frm_diagnostic.txt_repeater_selection.text(), "Beam|432.2|45|-3|USB|S0|OFF|0|NONE");
  EXPECT_EQ(st.mem_azimuth, 45);
  EXPECT_EQ(st.mem_elevation, -3);
}

TEST_F(Memories, ALineThatCannotBeAppliedIsReportedAndChangesNothing) {
  const char* lines[] = {
      "Club|146.94|0|0|FM|S0|OFF|0",             // seven separators
      "Club 146.94 0 0 FM S0 OFF 0 NONE",        // none at all
      "Club|146.94MHz|0|0|FM|S0|OFF|0|NONE",     // frequency
      "Club||0|0|FM|S0|OFF|0|NONE",              // no frequency
      "Club|146.94|north|0|FM|S0|OFF|0|NONE",    // azimuth
      "Club|146.94|0|up|FM|S0|OFF|0|NONE",       // elevation
      "Club|146.94|0|0|FM|S0|OFF|0|none",        // port byte
      "Club|146.94|0|0|FM|S0|OFF|0|256",         // port byte
      "Club|146.94|0|0|FM|S0|OFF|0|NONE|more",   // port byte
      "Club|146.94|0|0|FM|-12.5|OFF|0|NONE",     // a fraction of a kHz
      "Club|146.94|0|0|FM|-abc|OFF|0|NONE",      // shift amount
      "Club|146.94|0|0|FM|+1234567|OFF|0|NONE",  // more than the frame holds
  };
  for (const char* line : lines) {
    recall(line);
    EXPECT_TRUE(r.frames().empty()) << line;
    const std::string error = r.last_error();
    EXPECT_NE(error.find(" Memory not recalled"), std::string::npos) << line;
    EXPECT_EQ(error.substr(error.size() - std::string(line).size()), line);
    EXPECT_EQ(st.rx_freq_mhz, 144.2) << line;
    EXPECT_EQ(st.rx_mode, "FM");
    EXPECT_EQ(st.rpt_direction, "S");
    EXPECT_EQ(st.band_freq[app::band_2m], 144.2);
    EXPECT_EQ(m.txt_status.caption(), "");
    EXPECT_EQ(r.k.frm_diagnostic.txt_repeater_selection.text(), "");
    EXPECT_TRUE(r.parallel.writes.empty());
  }
}

TEST_F(Memories, SaveThenListShowsTheNewLine) {
  r.dir.write("memory.dat", "# mine\r\nOld|145.6|0|0|FM|-600|OFF|0|NONE\r\n");
  recall("Rpt|145.6|0|0|FM|-600|ENCODE|88.5|NONE");
  r.prompts.answers.push_back("New Rpt");
  m.options_save_mem.click();
  EXPECT_EQ(r.prompts.prompts, Lines{"Enter Name for Memory Location"});
  EXPECT_EQ(r.prompts.titles, Lines{"KESTREL"});
  EXPECT_EQ(r.dir.read("memory.dat"),
            "# mine\r\nOld|145.6|0|0|FM|-600|OFF|0|NONE\r\n"
            "New Rpt|145.6|0|0|FM|-600|ENCODE|88.5|0\r\n");
  open_window();
  EXPECT_EQ(w.cbo_repeater.items(),
            (Lines{"Old|145.6|0|0|FM|-600|OFF|0|NONE", "New Rpt|145.6|0|0|FM|-600|ENCODE|88.5|0"}));
}

TEST_F(Memories, AnEmptyNameSavesNothing) {
  m.options_save_mem.click();
  EXPECT_EQ(r.prompts.messages, Lines{"Data not saved"});
  EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "memory.dat"));
}

// A name the line cannot carry back is refused with a message, and nothing is
// written.
TEST_F(Memories, ANameTheLineCannotCarryIsRefused) {
  struct Row {
    const char* name;
    const char* says;
  } rows[] = {
      {"A|B", "The name may not hold the field separator \"|\" - Data not saved"},
      {"Rpt \"North\"", "The name may not hold a double quote - Data not saved"},
      {"Two\r\nlines", "The name must be one line - Data not saved"},
      {"Line\nend", "The name must be one line - Data not saved"},
      {"#1", "The name may not start with \"#\" - Data not saved"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    r.prompts.messages.clear();
    r.prompts.answers.push_back(row.name);
    m.options_save_mem.click();
    EXPECT_EQ(r.prompts.messages, Lines{row.says});
    EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "memory.dat"));
  }
}

TEST_F(Memories, ALastLineWithoutItsEndIsNotJoinedByTheNextSave) {
  r.dir.write("memory.dat", "Old|145.6|0|0|FM|-600|OFF|0|NONE");
  r.prompts.answers.push_back("New");
  save_memory(r.k);
  EXPECT_EQ(r.dir.read("memory.dat"),
            "Old|145.6|0|0|FM|-600|OFF|0|NONE\r\nNew|144.2|0|0|FM|S0|OFF|0|0\r\n");
}

TEST_F(Memories, ASavedMemoryRecallsEveryFieldItCarries) {
  st.field_separator = ";";
  recall("Link;438.925;123;-5;FMN;+1600;DECODE;131.8;165");
  r.prompts.answers.push_back("Link again");
  save_memory(r.k);
  EXPECT_EQ(r.dir.read("memory.dat"), "Link again;438.925;123;-5;FMN;+1600;DECODE;131.8;165\r\n");

  // Somewhere else entirely, then back through the window.
  recall("Home;145.5;0;0;FM;S0;OFF;0;0");
  open_window();
  w.cbo_repeater.set_list_index(0);
  w.cmd_repeater_ok.click();
  EXPECT_EQ(m.txt_status.caption(), "Link again");
  EXPECT_EQ(st.rx_freq_mhz, 438.925);
  EXPECT_EQ(st.mem_azimuth, 123);
  EXPECT_EQ(st.mem_elevation, -5);
  EXPECT_EQ(st.rx_mode, "FMN");
  EXPECT_EQ(st.rpt_direction, "+");
  EXPECT_EQ(st.rpt_offset_khz, 1600);
  EXPECT_EQ(st.ctcss_mode, "DECODE");
  EXPECT_EQ(st.ctcss_tone_hz, 131.8);
  EXPECT_EQ(st.parport_byte, 165);
  EXPECT_EQ(r.parallel.writes.back().second, 165);
  EXPECT_TRUE(m.opt_rx_fm_n.checked());
  EXPECT_TRUE(m.opt_offset_plus.checked());
  EXPECT_TRUE(m.opt_ctcss_dec.checked());
  EXPECT_EQ(r.k.frm_diagnostic.lbl_antenna.text(), " 123|-5");
  EXPECT_TRUE(r.k.frm_errors.txt_lines.items().empty());
}

TEST_F(Memories, TheExampleMemoryFileListsAndRecallsWithoutAnError) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../../examples/memory.dat",
                   std::ios::binary);
  ASSERT_TRUE(in) << "examples/memory.dat";
  std::ostringstream text;
  text << in.rdbuf();
  r.dir.write("memory.dat", text.str());
  open_window();
  const Lines listed = w.cbo_repeater.items();
  EXPECT_GE(listed.size(), 4u);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    open_window();
    w.cbo_repeater.set_list_index(static_cast<int>(i));
    w.cmd_repeater_ok.click();
    EXPECT_EQ(st.mem_selection, listed[i]);
    EXPECT_EQ(r.k.frm_diagnostic.txt_repeater_selection.text(), listed[i]);
  }
  EXPECT_TRUE(r.k.frm_errors.txt_lines.items().empty()) << r.last_error();
  EXPECT_TRUE(r.prompts.messages.empty());
}

// A memory line on that frequency, with its tone and shift, as memory.dat has it.
std::string memory_on(double mhz) {
  return "Edge|" + app::shortest(mhz) + "|0|0|FM|-600|ENCODE|88.5|NONE";
}

struct MemoryBands : Memories, ::testing::WithParamInterface<test::BandCase> {};

TEST_P(MemoryBands, ARecalledMemoryFollowsTheBandRuleAndARefusedOneSendsNothingOfIt) {
  const auto& [edge, all] = GetParam();
  test::install_everything(r.k, all);
  const test::Tuned before = test::tuned(r.k);
  const std::string mode = st.rx_mode;
  recall(memory_on(edge.mhz));
  test::expect_band_rule(r.k, edge, test::tunable(edge, all), before, r.take_frames());
  if (test::tunable(edge, all)) return;
  EXPECT_EQ(st.rx_mode, mode) << "nothing of the memory is taken";
  EXPECT_EQ(st.rpt_direction, "S");
  EXPECT_NE(m.lbl_notice.caption().find("Memory \"Edge\" not sent"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Edges, MemoryBands, test::band_cases(), test::band_case_name);

}  // namespace
}  // namespace kestrel::operating
