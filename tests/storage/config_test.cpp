#include "storage/config.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "storage/written_config.hpp"
#include "support/fakes.hpp"

namespace kestrel::storage {
namespace {

using app::Variant;

// Every setting the written file holds.
void expect_written_settings(const app::Station& st) {
  EXPECT_EQ(st.callsign, "G4ABC");
  EXPECT_EQ(st.module_6m, "TRUE");
  EXPECT_EQ(st.module_220, "FALSE");
  EXPECT_EQ(st.module_23cm, "TRUE");
  EXPECT_EQ(st.rx_converter, "TRUE");
  // The file holds the quoted text " 2256"; the leading blank survives the field reader and is
  // dropped in the conversion to a number.
  EXPECT_EQ(st.rx_conv_factor_mhz, 2256);
  EXPECT_EQ(st.comm_port, 2);
  EXPECT_EQ(st.cfg_serial_settings, "4800,n,8,2");
  EXPECT_EQ(st.rx_freq_mhz, 145.5);
  EXPECT_EQ(st.step_divisor, 1000);
  EXPECT_EQ(st.rpt_direction, "+");
  EXPECT_EQ(st.ctcss_mode, "ENCODE");
  EXPECT_EQ(st.afc_active, 1);
  EXPECT_EQ(st.afc_disc, 1);
  // The file holds 25, in units of 10 Hz: 25 / 100000 is 0.00025 MHz, or 250 Hz.
  EXPECT_DOUBLE_EQ(st.afc_step_mhz, 0.00025);
  EXPECT_EQ(st.band_freq, (std::array<double, 5>{144.3, 432.2, 222.2, 50.2, 1296.2}));
  EXPECT_EQ(st.start_mode, Variant::text("USB"));
  // A Variant keeps the form the field had in the file: the bare 180 is a number and the quoted
  // "45" is text. Saving depends on this to write the quotes back.
  EXPECT_EQ(st.park_azimuth, Variant::number(180));
  EXPECT_EQ(st.park_elevation, Variant::text("45"));
  EXPECT_EQ(st.watchdog_minutes, Variant::number(5));
  EXPECT_EQ(st.cat_delay_count, 25000u);
  EXPECT_EQ(st.smeter_polling, "FALSE");
  EXPECT_EQ(st.utc_offset_hours, -5.5);
  EXPECT_EQ(st.parallel_port_address, 888);
  EXPECT_EQ(st.meter_hyst_low, Variant::number(100));
  EXPECT_EQ(st.meter_hyst_high, Variant::number(140));
  EXPECT_EQ(st.field_separator, "/");
  EXPECT_EQ(st.prio1_freq_mhz, 146.52);
  EXPECT_EQ(st.prio1_mode, Variant::text("FMN"));
  EXPECT_EQ(st.prio2_freq_mhz, 446);
  EXPECT_EQ(st.prio2_mode, Variant::text("CW"));
  EXPECT_EQ(st.wisp_interval_ms, Variant::number(4000));
}

// The settings an operator gets for what could not be read.
void expect_defaults_from_line_5_on(const app::Station& st) {
  EXPECT_EQ(st.rx_freq_mhz, 144.2);
  EXPECT_EQ(st.start_mode, Variant::text("FM"));
  EXPECT_EQ(st.band_freq, (std::array<double, 5>{144.2, 432.1, 222.1, 50.125, 1296.1}));
  EXPECT_EQ(st.smeter_polling, "TRUE");
  EXPECT_EQ(st.field_separator, "|");
  EXPECT_EQ(st.wisp_interval_ms, Variant::number(5000));
  EXPECT_GT(st.cat_delay_count, 0u);
}

// --- The field reader -------------------------------------------------------------------

struct ReaderCase {
  const char* name;
  std::string text;
  // text|q (quoted) @line.number
  Lines fields;
};

std::string describe(const CfgField& f) {
  return f.text + (f.quoted ? "|q" : "|") + "@" + std::to_string(f.line) + "." +
         std::to_string(f.number);
}

// Field numbers start again at 1 on each line. A line end closes a field as a comma does, but the
// two differ at the end of the text: "c\r\n" gives no field after c, while "a," gives an empty
// second one.
TEST(ConfigReader, FieldsWithTheirPlaces) {
  const ReaderCase cases[] = {
      {"line ends act like commas", "a,b\r\nc\r\n", {"a|@1.1", "b|@1.2", "c|@2.1"}},
      {"quoted field holds commas", "\"4800,n,8,2\",x", {"4800,n,8,2|q@1.1", "x|@1.2"}},
      {"blanks around bare fields go", "  1 ,\t2\r\n", {"1|@1.1", "2|@1.2"}},
      {"blanks inside quotes stay", "\" 144.2\"", {" 144.2|q@1.1"}},
      {"comma before the line end leaves an empty field",
       "\"S\",\"OFF\",\r\n0",
       {"S|q@1.1", "OFF|q@1.2", "|@1.3", "0|@2.1"}},
      {"comma at the very end leaves an empty field", "a,", {"a|@1.1", "|@1.2"}},
      {"an empty line is one empty field", "a\r\n\r\nb", {"a|@1.1", "|@2.1", "b|@3.1"}},
      {"LF and lone CR end lines too", "a\nb\rc", {"a|@1.1", "b|@2.1", "c|@3.1"}},
      {"text after a closing quote is ignored", "\"x\" junk,y", {"x|q@1.1", "y|@1.2"}},
      {"an open quote ends at the line end",
       "\"open,still\r\nnext",
       {"open,still|q@1.1", "next|@2.1"}},
      {"an empty quoted field", "\"\",1", {"|q@1.1", "1|@1.2"}},
      {"nothing at all", "", {}},
  };
  for (const auto& c : cases) {
    // next() gives an empty optional once the text is used up, so empty text yields no fields,
    // while an empty line within the text yields one empty field.
    FieldReader in(c.text);
    Lines got;
    while (auto f = in.next()) got.push_back(describe(*f));
    EXPECT_EQ(got, c.fields) << c.name;
  }
}

// --- Loading ------------------------------------------------------------------------------

TEST(LoadConfiguration, WrittenFileLoadsEverySettingWithoutAMessage) {
  test::Rig r;
  // The messages are checked as well as the result, since an operator would see a prompt even if
  // the load returned ok.
  ConfigResult res = load(r, join(written_lines()));
  EXPECT_TRUE(res.ok) << res.problem;
  EXPECT_TRUE(r.prompts.messages.empty());
  expect_written_settings(r.k.st);
}

TEST(LoadConfiguration, LfLineEndsReadTheSame) {
  test::Rig r;
  EXPECT_TRUE(load(r, join(written_lines(), "\n")).ok);
  expect_written_settings(r.k.st);
}

// Loading also fills the forms: the callsign goes to the status text of the main window, the
// hysteresis limits to the diagnostic form.
TEST(LoadConfiguration, ShowsCallsignAndHysteresis) {
  test::Rig r;
  load(r, join(written_lines()));
  EXPECT_EQ(r.k.frm_main.txt_status.text(), "G4ABC");
  EXPECT_EQ(r.k.frm_diagnostic.txt_meter_hyst_low.text(), "100");
  EXPECT_EQ(r.k.frm_diagnostic.txt_meter_hyst_high.text(), "140");
}

// check looks at the settings and forms after the load. An empty problem means the load must
// succeed without a prompt; otherwise it must fail with exactly one.
struct FileCase {
  const char* name;
  std::string file;
  std::function<void(const app::Kestrel&)> check;
  std::string problem;  // the start of the message, or "" for none
};

TEST(LoadConfiguration, TableOfFiles) {
  const FileCase cases[] = {
      {"header and two comment lines before the callsign",
       "\"# KESTREL Config file\"\r\n# my station\r\n\"#second note\"\r\n" + join(without_header()),
       [](const app::Kestrel& k) { expect_written_settings(k.st); }, ""},
      {"empty lines before the callsign are skipped", "\r\n\r\n" + join(written_lines()),
       [](const app::Kestrel& k) { expect_written_settings(k.st); }, ""},
      {"a comment with a comma makes the second word the callsign",
       "# a note, second\r\n" + join(written_lines()),
       [](const app::Kestrel& k) {
         EXPECT_EQ(k.st.callsign, "second");
         EXPECT_EQ(k.st.module_6m,
                   "# KESTREL Config file for Version V3.0 10/4/96 Last "
                   "modified 2026-01-05 08:00:00")
             << "every later field moves one place";
       },
       R"(ft736.cfg line 4, field 4: "TRUE" is not a whole number (comm port))"},
      {"lower-case module flags are kept as text and count as not installed",
       with_line(3, R"("true","false","true","true"," 2256")"),
       [](const app::Kestrel& k) {
         // The text is stored as it stands, but the 13 cm button needs the converter flag to be
         // exactly "TRUE", so "true" leaves it disabled.
         EXPECT_EQ(k.st.module_6m, "true");
         EXPECT_EQ(k.st.rx_converter, "true");
         EXPECT_FALSE(k.frm_main.opt_12cm.enabled());
         EXPECT_TRUE(k.frm_main.opt_12cm.strike_through());
       },
       ""},
      {"converter and a factor enable the 13 cm button", join(written_lines()),
       [](const app::Kestrel& k) {
         // Needs both the converter flag and a factor other than 0; here they are TRUE and 2256.
         EXPECT_TRUE(k.frm_main.opt_12cm.enabled());
         EXPECT_FALSE(k.frm_main.opt_12cm.strike_through());
       },
       ""},
      {"factor 0 with converter TRUE keeps the 13 cm button disabled",
       with_line(3, R"("TRUE","FALSE","TRUE","TRUE"," 0")"),
       [](const app::Kestrel& k) {
         // The flag alone is not enough: the factor 0 leaves the button as the window started it.
         EXPECT_EQ(k.st.rx_conv_factor_mhz, 0);
         EXPECT_FALSE(k.frm_main.opt_12cm.enabled());
         EXPECT_TRUE(k.frm_main.opt_12cm.strike_through());
       },
       ""},
      {"text where a converted number stands reads as 0",
       with_line(8, R"("none"," 432.2"," 222.2"," 50.2","1296.2 MHz")"),
       [](const app::Kestrel& k) {
         // Quoted band frequencies are converted leniently: text without a leading number gives 0,
         // and in "1296.2 MHz" the number is taken and the unit dropped. Neither stops the load,
         // unlike text in the comm port or delay count.
         EXPECT_EQ(k.st.band_freq[app::band_2m], 0);
         EXPECT_EQ(k.st.band_freq[app::band_23cm], 1296.2);
       },
       ""},
      {"a bare mode stays text", with_line(9, "LSB"),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.start_mode, Variant::text("LSB")); }, ""},
      {"a comm port outside 1 to 4 still loads", with_line(4, R"(7,"4800,n,8,2")"),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.comm_port, 7); }, ""},
      {"file cut short keeps what came before", first_lines(7),
       [](const app::Kestrel& k) {
         EXPECT_EQ(k.st.callsign, "G4ABC");
         EXPECT_EQ(k.st.comm_port, 2);
         EXPECT_DOUBLE_EQ(k.st.afc_step_mhz, 0.00025);
         EXPECT_EQ(k.st.band_freq[app::band_2m], 144.2);
         EXPECT_EQ(k.st.smeter_polling, "TRUE");
         EXPECT_EQ(k.st.wisp_interval_ms, Variant::number(5000));
       },
       "ft736.cfg ends early after line 7, field 3: there is no 2 m band frequency and no "
       "setting after it."},
      {"only comments: no callsign", first_lines(1),
       [](const app::Kestrel& k) {
         // The header is skipped as a comment, so the text ends before a callsign is found.
         EXPECT_EQ(k.st.callsign, "") << "a comment is never taken for the callsign";
         EXPECT_EQ(k.frm_main.txt_status.text(), "");
       },
       "ft736.cfg ends early after line 1, field 1: there is no callsign"},
      {"empty file", "", [](const app::Kestrel& k) { expect_defaults_from_line_5_on(k.st); },
       "ft736.cfg is empty: there is no callsign"},
      {"non-numeric comm port", with_line(4, R"("COM",)"),
       [](const app::Kestrel& k) {
         EXPECT_EQ(k.st.callsign, "G4ABC");
         EXPECT_EQ(k.st.module_6m, "TRUE");
         EXPECT_EQ(k.st.comm_port, 1);
         expect_defaults_from_line_5_on(k.st);
       },
       R"(ft736.cfg line 4, field 1: "COM" is not a whole number (comm port))"},
      {"fractional comm port", with_line(4, R"(1.5,"4800,n,8,2")"),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.comm_port, 1); },
       R"(ft736.cfg line 4, field 1: "1.5" is not a whole number (comm port))"},
      {"empty comm port", with_line(4, R"(,"4800,n,8,2")"),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.comm_port, 1); },
       R"(ft736.cfg line 4, field 1: "" is not a whole number (comm port))"},
      {"delay count in words", with_line(12, "fast"),
       [](const app::Kestrel& k) {
         EXPECT_EQ(k.st.watchdog_minutes, Variant::number(5)) << "read before the fault";
         EXPECT_EQ(k.st.cat_delay_count, 30000u);
         EXPECT_EQ(k.st.utc_offset_hours, 0);
       },
       R"(ft736.cfg line 12, field 1: "fast" is not a whole number (delay count))"},
      {"a delay count of more than a second a frame is capped and said", with_line(12, "5000000"),
       [](const app::Kestrel& k) {
         // Too large a count is lowered to 1,000,000 and the load goes on, so the notice goes to
         // the errors form and not to a prompt.
         EXPECT_EQ(k.st.cat_delay_count, 1'000'000u);
         EXPECT_EQ(k.st.field_separator, "/") << "reading goes on after it";
         // A failed ASSERT leaves this lambda at once, which keeps back() from being called on an
         // empty list.
         ASSERT_FALSE(k.frm_errors.txt_lines.items().empty());
         EXPECT_NE(k.frm_errors.txt_lines.items().back().find(
                       "ft736.cfg line 12, field 1: delay count 5000000 is more than 1000000"),
                   std::string::npos);
       },
       ""},
      {"a delay count of one second a frame is taken", with_line(12, "1000000"),
       [](const app::Kestrel& k) {
         // The limit itself is allowed; the cap and its notice begin above it.
         EXPECT_EQ(k.st.cat_delay_count, 1'000'000u);
         EXPECT_TRUE(k.frm_errors.txt_lines.items().empty());
       },
       ""},
      {"negative delay count", with_line(12, "-5"),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.cat_delay_count, 30000u); },
       R"(ft736.cfg line 12, field 1: "-5" is not a whole number from 0 to 4294967295 (delay )"
       R"(count))"},
      {"UTC offset as a zone name", with_line(14, "\"EST\""),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.utc_offset_hours, 0); },
       R"(ft736.cfg line 14, field 1: "EST" is not a number (UTC offset))"},
      {"parallel port by name", with_line(15, "LPT1"),
       [](const app::Kestrel& k) {
         EXPECT_EQ(k.st.utc_offset_hours, -5.5);
         EXPECT_EQ(k.st.parallel_port_address, 0);
       },
       R"(ft736.cfg line 15, field 1: "LPT1" is not a whole number (parallel port address))"},
      {"a NUL as the field separator", with_line(17, std::string("\"\0\"", 3)),
       [](const app::Kestrel& k) {
         // The replacement text is built with an explicit length of 3, since a plain literal would
         // end at the NUL. In the message a control byte is shown as a question mark.
         EXPECT_EQ(k.st.field_separator, "|") << "the default";
         EXPECT_EQ(k.st.meter_hyst_high, Variant::number(140)) << "read before the fault";
       },
       R"(ft736.cfg line 17, field 1: "?" holds a control byte, which no setting can hold )"
       R"((field separator))"},
      {"a control byte in a bare number", with_line(14, "-5.5\x01"),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.utc_offset_hours, 0); },
       R"(ft736.cfg line 14, field 1: "-5.5?" holds a control byte)"},
      {"binary junk as the callsign", with_line(2, "\x01\x02\x1b\x7f"),
       [](const app::Kestrel& k) {
         EXPECT_EQ(k.st.callsign, "") << "the default";
         EXPECT_EQ(k.frm_main.txt_status.text(), "");
       },
       R"(ft736.cfg line 2, field 1: "????" holds bytes other than printable ASCII characters )"
       R"((callsign))"},
      {"a callsign with a letter outside ASCII", with_line(2, "\"G4\xc3\x89" "BC\""),
       [](const app::Kestrel& k) { EXPECT_EQ(k.st.callsign, ""); },
       R"(ft736.cfg line 2, field 1: "G4??BC" holds bytes other than printable ASCII)"},
      {"control bytes in a comment before the callsign are a comment's business",
       "#\x01note\r\n" + join(written_lines()),
       [](const app::Kestrel& k) { expect_written_settings(k.st); }, ""},
      {"line numbers count the comment lines", "# note\r\n" + with_line(4, "COM1"),
       [](const app::Kestrel&) {},
       R"(ft736.cfg line 5, field 1: "COM1" is not a whole number (comm port))"},
  };
  for (const auto& c : cases) {
    // Names the case in any failure below, including those raised inside its check.
    SCOPED_TRACE(c.name);
    // A new Rig for each case, so that settings and messages do not carry over.
    test::Rig r;
    ConfigResult res = load(r, c.file);
    c.check(r.k);
    if (c.problem.empty()) {
      EXPECT_TRUE(res.ok) << res.problem;
      EXPECT_TRUE(r.prompts.messages.empty());
    } else {
      EXPECT_FALSE(res.ok);
      // Compared as a prefix, so a case may give just the start of a long message.
      EXPECT_EQ(res.problem.substr(0, c.problem.size()), c.problem) << res.problem;
      ASSERT_EQ(r.prompts.messages.size(), 1u);
      // The operator sees the same text that the caller gets in res.problem.
      EXPECT_EQ(r.prompts.messages[0], res.problem);
      EXPECT_EQ(r.prompts.titles.back(), "KESTREL");
    }
    // A file that failed to load must keep its bytes, so that the operator can still mend it by
    // hand.
    EXPECT_EQ(r.dir.read("ft736.cfg"), c.file) << "loading never writes the file";
  }
}

// A missing file counts as a failed load, but the station still gets its full set of defaults, so
// the program can run. The message gives the full path, which tells the operator where the file
// was looked for.
TEST(LoadConfiguration, MissingFileStartsOnDefaultsAndCreatesNothing) {
  test::Rig r;
  band_buttons_as_at_start(r.k);
  ConfigResult res = load_configuration(r.k);
  EXPECT_FALSE(res.ok);
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_NE(r.prompts.messages[0].find((r.dir.path() / "ft736.cfg").string()), std::string::npos)
      << r.prompts.messages[0];
  EXPECT_NE(r.prompts.messages[0].find("missing"), std::string::npos);
  const app::Station& st = r.k.st;
  EXPECT_EQ(st.callsign, "");
  EXPECT_EQ(st.comm_port, 1);
  EXPECT_EQ(st.module_6m, "FALSE");
  expect_defaults_from_line_5_on(st);
  EXPECT_FALSE(r.k.frm_main.opt_12cm.enabled());
  // A load that wrote a fresh file for the operator would be caught here.
  EXPECT_TRUE(std::filesystem::is_empty(r.dir.path()));
}

TEST(LoadConfiguration, NameMatchedWithoutRegardToCase) {
  test::Rig r;
  // Where the file system tells the two names apart, the file is found only if the search itself
  // ignores case.
  r.dir.write("FT736.CFG", join(written_lines()));
  EXPECT_TRUE(load_configuration(r.k).ok);
  EXPECT_EQ(r.k.st.callsign, "G4ABC");
}

TEST(LoadConfiguration, ShippedExampleLoadsWithoutAMessage) {
  // Three steps up from this source file is the top of the source tree, so the tree must still be
  // in place when the test runs.
  auto example = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                 "examples" / "ft736.cfg";
  test::Rig r;
  platform::DirFiles examples(example.parent_path());
  // The example is copied into the Rig's directory, so the load works on the copy and not on the
  // shipped file.
  r.dir.write("ft736.cfg", *examples.read("ft736.cfg"));
  ConfigResult res = load_configuration(r.k);
  EXPECT_TRUE(res.ok) << res.problem;
  EXPECT_TRUE(r.prompts.messages.empty());
  EXPECT_EQ(r.k.st.rx_freq_mhz, 144.2);
  EXPECT_EQ(r.k.st.start_mode, Variant::text("FM"));
  EXPECT_EQ(r.k.st.smeter_polling, "TRUE");
  EXPECT_EQ(r.k.st.comm_port, 1);
  EXPECT_EQ(r.k.st.field_separator, "|");
}

// --- Saving -------------------------------------------------------------------------------

TEST(SaveConfiguration, ExactBytesOfAKnownStation) {
  // Compares the whole file byte by byte, which is possible because the time in the header comes
  // from the Rig's clock. The text shows the form of each kind of value: a frequency on the band
  // line becomes quoted text with a leading blank, the UTC offset a bare number, and lines end in
  // CR LF.
  test::Rig r;
  app::Station& st = r.k.st;
  default_settings(st);
  st.callsign = "N0CALL";
  st.rx_freq_mhz = 432.1;  // a saved file still starts on 144.200
  st.step_divisor = 1000;
  st.comm_port = 3;
  st.cfg_serial_settings = "9600,e,7,1";  // never written back
  st.utc_offset_hours = -1;
  // Held as text, so it is written as "90" in quotes, next to the azimuth, a number, written as a
  // bare 0.
  st.park_elevation = Variant::text("90");
  ConfigResult res = save_configuration(r.k);
  EXPECT_TRUE(res.ok) << res.problem;
  EXPECT_TRUE(r.prompts.messages.empty()) << "a save is silent";
  EXPECT_EQ(r.dir.read("ft736.cfg"),
            "\"# KESTREL Config file for Version V3.0 10/4/96 Last modified 2026-12-22 "
            "10:30:00\"\r\n"
            "\"N0CALL\"\r\n"
            "\"FALSE\",\"FALSE\",\"FALSE\",\"FALSE\",\" 0\"\r\n"
            "3,\"4800,n,8,2\"\r\n"
            "\"144.200\",1000\r\n"
            "\"S\",\"OFF\",\r\n"
            "0,0,10\r\n"
            "\" 144.2\",\" 432.1\",\" 222.1\",\" 50.125\",\" 1296.1\"\r\n"
            "\"FM\"\r\n"
            "0,\"90\"\r\n"
            "10\r\n"
            "30000\r\n"
            "\"TRUE\"\r\n"
            "-1\r\n"
            "0\r\n"
            "120,136\r\n"
            "\"|\"\r\n"
            "146.52,\"FM\"\r\n"
            "446,\"FM\"\r\n"
            "5000\r\n");
}

// Saving drops the double quote from the text. Left in, it would close the field after N0, and the
// reader would ignore the letters behind it.
TEST(SaveConfiguration, ADoubleQuoteInATextCannotShiftTheFields) {
  test::Rig r;
  default_settings(r.k.st);
  r.k.st.callsign = "N0\"CALL";
  save_configuration(r.k);
  EXPECT_NE(r.dir.read("ft736.cfg").find("\r\n\"N0CALL\"\r\n"), std::string::npos);
  test::Rig again;
  EXPECT_TRUE(reload(r, again).ok);
  EXPECT_EQ(again.k.st.callsign, "N0CALL");
}

TEST(SaveConfiguration, AStationWithoutACallsignReadsBackEverySetting) {
  test::Rig r;
  load(r, join(written_lines()));
  // An empty callsign is written as a quoted empty field. Loading skips empty lines before the
  // callsign, so it has to tell the two apart: if it skipped "" as well, the first module flag
  // would become the callsign and the later fields would move one place.
  r.k.st.callsign.clear();
  ASSERT_TRUE(save_configuration(r.k).ok);
  test::Rig back;
  // The text after << is evaluated only when the assertion fails, and a failed load has left a
  // message for front() to return.
  ASSERT_TRUE(reload(r, back).ok) << back.prompts.messages.front();
  EXPECT_EQ(back.k.st.callsign, "");
  EXPECT_EQ(back.k.st.module_6m, "TRUE") << "the empty callsign is not skipped";
  EXPECT_EQ(back.k.st.wisp_interval_ms, Variant::number(4000));
}

TEST(SaveConfiguration, TheMenuItemSaves) {
  test::Rig r;
  default_settings(r.k.st);
  r.k.st.callsign = "N0CALL";
  // Goes through the click handler, so it also checks that the menu item is connected to saving.
  r.k.frm_main.options_save_current.click();
  EXPECT_NE(r.dir.read("ft736.cfg").find("\"N0CALL\""), std::string::npos);
}

TEST(SaveConfiguration, ALinkedFileStaysALink) {
  test::Rig r;
  test::TempDir real;
  real.write("station.cfg", join(written_lines()));
  // Renaming a finished file over the link's own name would turn the link into a plain file and
  // leave station.cfg with the old settings. The save therefore has to reach the file behind the
  // link.
  std::filesystem::create_symlink(real.path() / "station.cfg", r.dir.path() / "ft736.cfg");
  load(r, join(written_lines()));
  r.k.st.callsign = "N0CALL";
  r.k.frm_main.options_save_current.click();
  EXPECT_TRUE(std::filesystem::is_symlink(r.dir.path() / "ft736.cfg"));
  EXPECT_NE(real.read("station.cfg").find("\"N0CALL\""), std::string::npos);
}

// Data files whose writes fail as a full disk does.
class FullDisk : public platform::DirFiles {
 public:
  using DirFiles::DirFiles;

 protected:
  // Replaces just the step that writes the bytes, so the rest of the save runs as usual. errno has
  // to be set because the message to the operator takes its reason from it.
  bool write_bytes(std::FILE*, const std::string&) override {
    errno = ENOSPC;
    return false;
  }
};

TEST(SaveConfiguration, FailedWriteIsReportedAndLeavesTheOldFile) {
  test::Rig r;
  const std::string old = join(written_lines());
  r.dir.write("ft736.cfg", old);
  FullDisk full(r.dir.path());
  app::Kestrel k(
      app::Services{r.serial, r.pacer, r.prompts, r.clock, r.env, full, r.parallel, r.process, r.devices});
  test::wire_station(k);
  default_settings(k.st);
  k.st.callsign = "N0CALL";

  k.frm_main.options_save_current.click();
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  const std::string& msg = r.prompts.messages[0];
  EXPECT_NE(msg.find((r.dir.path() / "ft736.cfg").string()), std::string::npos) << msg;
  EXPECT_NE(msg.find("No space left on device"), std::string::npos) << msg;
  EXPECT_FALSE(save_configuration(k).ok);
  EXPECT_EQ(r.dir.read("ft736.cfg"), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left behind";
}

TEST(SaveConfiguration, ReadOnlyDirectoryIsReportedAndLeavesTheOldFile) {
  // File permissions do not hold root back, so the save would succeed and the test would fail for
  // no good reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  test::Rig r;
  const std::string old = join(written_lines());
  r.dir.write("ft736.cfg", old);
  // Read and search stay allowed, so the old file can still be opened, but no new file can be
  // created beside it. A save that overwrote ft736.cfg in place would not be stopped by this.
  std::filesystem::permissions(
      r.dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  default_settings(r.k.st);
  ConfigResult res = save_configuration(r.k);
  EXPECT_FALSE(res.ok);
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_NE(r.prompts.messages[0].find("Permission denied"), std::string::npos);
  EXPECT_EQ(r.dir.read("ft736.cfg"), old);
}

// Qt sets the C locale from the environment; a comma locale must not reach the file.
TEST(SaveConfiguration, NumbersCarryAPeriodInACommaLocale) {
  // Copied into a string because a later setlocale() call may overwrite the text behind the
  // returned pointer.
  std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale() returns null and changes nothing when the locale is not installed, so there is
  // nothing to restore before skipping.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  test::Rig r;
  load(r, join(written_lines()));
  r.k.st.rx_conv_factor_mhz = 2256.5;
  save_configuration(r.k);
  test::Rig back;
  reload(r, back);
  // Restored before the checks, so that later tests do not run with a decimal comma.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_NE(r.dir.read("ft736.cfg").find("\" 2256.5\""), std::string::npos);
  // A comma here would do more than change a digit: -5,5 is two fields, -5 and 5, and the settings
  // after it would each move one place.
  EXPECT_NE(r.dir.read("ft736.cfg").find("\r\n-5.5\r\n"), std::string::npos);
  EXPECT_EQ(back.k.st.rx_conv_factor_mhz, 2256.5);
  EXPECT_EQ(back.k.st.band_freq[app::band_6m], 50.2);
  EXPECT_EQ(back.k.st.utc_offset_hours, -5.5);
}

// The README sends an operator whose radio misses commands to a line of the
// file: that line, counted as the program's own messages count, must be the
// pacing count, in the shipped example and in a file the program saved.
std::string source_text(const std::string& name) {
  // The path starts from this source file, two directories below the top of the tree. A file that
  // cannot be opened gives an empty string, so callers check for that.
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../.." / name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string with_line_of(const std::string& file, int n, const std::string& text) {
  std::string out;
  std::istringstream in(file);
  std::string l;
  // getline() removes the LF but leaves a CR at the end of the line, so the unchanged lines keep
  // theirs and the new text gets its own. Lines count from 1, and an n past the end changes
  // nothing.
  for (int i = 1; std::getline(in, l); ++i) out += (i == n ? text + "\r" : l) + "\n";
  return out;
}

// The line numbers the README gives as "line N of" one of `places` in a passage
// about the pacing count (no table cell boundary between the two).
std::vector<int> lines_named(const std::string& readme, std::initializer_list<std::string> places) {
  std::vector<int> found;
  for (std::size_t at = readme.find("line "); at != std::string::npos;
       at = readme.find("line ", at + 1)) {
    std::size_t end = at + 5;
    while (end < readme.size() && std::isdigit(static_cast<unsigned char>(readme[end]))) ++end;
    // No digit follows, as in "line ends", so this is not a line number.
    if (end == at + 5) continue;
    // A short stretch is enough to compare with the places, and substr() shortens it near the end
    // of the text.
    const std::string rest = readme.substr(end, 64);
    const bool names_place = std::any_of(places.begin(), places.end(), [&](const std::string& p) {
      // rfind() with position 0 tests whether the rest starts with the text, so " of " and the
      // place must follow the number directly.
      return rest.rfind(" of " + p, 0) == 0;
    });
    // The nearest mention of the topic before the number. A table bar between the two means that
    // the number belongs to another cell; when there is no bar, find() returns npos, which is
    // larger than at.
    const std::size_t topic = readme.rfind("pacing count", at);
    if (!names_place || topic == std::string::npos ||
        readme.find('|', topic) < at)
      continue;
    found.push_back(std::stoi(readme.substr(at + 5, end - at - 5)));
  }
  return found;
}

TEST(ConfigFile, TheLineTheReadmeNamesForThePacingCountHoldsIt) {
  const std::string readme = source_text("README.md");
  // Reported here because an empty README would otherwise show up below as a wrong count of named
  // lines.
  ASSERT_FALSE(readme.empty());
  // file is a function, so the text is read or saved only when its row is reached and a failure is
  // reported under that row's name.
  struct Row {
    const char* what;
    std::vector<int> named;
    std::function<std::string()> file;
  } rows[] = {
      {"the shipped example",
       lines_named(readme, {"the shipped `examples/ft736.cfg`", "`examples/ft736.cfg`"}),
       [] { return source_text("examples/ft736.cfg"); }},
      {"a saved file", lines_named(readme, {"a file KESTREL saved"}),
       [] {
         test::Rig saved;
         EXPECT_TRUE(save_configuration(saved.k).ok);
         return saved.dir.read("ft736.cfg");
       }},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string file = row.file();
    ASSERT_FALSE(file.empty());
    for (int n : row.named) {
      SCOPED_TRACE("line " + std::to_string(n));
      test::Rig r;
      // Writes 40000 on the line the README names and loads the result. The number arrives in
      // cat_delay_count only if that line really holds the pacing count.
      ConfigResult res = load(r, with_line_of(file, n, "40000"));
      EXPECT_TRUE(res.ok) << res.problem;
      EXPECT_EQ(r.k.st.cat_delay_count, 40000u);
      EXPECT_NE(r.k.st.watchdog_minutes, Variant::number(40000)) << "the watchdog minutes";
    }
    // Without this check, new wording in the README could leave no line numbers to find, and the
    // loop above would pass without testing anything.
    EXPECT_EQ(row.named.size(), 2u) << "the pacing section and the troubleshooting table";
  }
}

}  // namespace
}  // namespace kestrel::storage
