#include "links/event_timer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/text.hpp"
#include "program/started_station.hpp"
#include "support/band_edges.hpp"

namespace kestrel::program {
namespace {

constexpr const char* cat_on_frame = "00 00 00 00 00";
constexpr const char* cat_off_frame = "00 00 00 00 80";
constexpr const char* illegal_source =
    "Illegal attempt to use a doppler file. This feature has been removed.";

std::string satellite_file(const std::string& selection, const std::string& source) {
  return "SATELLITE\r\n" + selection + "\r\n" + source + "\r\n";
}
std::string memory_file(const std::string& memory) { return "MEMORY\r\n" + memory + "\r\n"; }

bool contains(const Frames& frames, const std::string& frame) {
  return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

struct TimerStation : StartedStation {
  void write_timer(const std::string& text) { r.dir.write("timer.dat", text); }
  // Timer2 runs and ticks once.
  Frames tick() {
    EXPECT_TRUE(m.Timer2.enabled());
    m.Timer2.tick();
    return take_frames();
  }
  std::size_t error_count() const { return errors().size(); }
};

struct EventTimer : ::testing::Test, TimerStation {};

TEST_F(EventTimer, ClickLocksTheArrangementButtonsAndStartsTheTicks) {
  m.cmd_timer.click();
  EXPECT_TRUE(m.Timer2.enabled());
  EXPECT_EQ(m.Timer2.interval_ms(), 1500);
  EXPECT_TRUE(m.LBL_TIMER.visible());
  EXPECT_EQ(m.cmd_timer.back_colour(), ui::colour::yellow);
  EXPECT_FALSE(m.frm_function.enabled()) << "WinOrbit, WiSP and external control";
  for (const ui::Control* c : {&m.cmd_normal, &m.cmd_sat_mode}) {
    EXPECT_EQ(c->back_colour(), ui::colour::light_grey) << c->name();
    EXPECT_FALSE(c->enabled()) << c->name();
  }
  EXPECT_FALSE(m.cmd_repeater.enabled());
  EXPECT_FALSE(m.cmd_split.enabled());
  EXPECT_TRUE(take_frames().empty()) << "nothing goes to the radio until the file says so";
}

TEST_F(EventTimer, CommentSatelliteSelectionAndWispSetTheRadioUpOnce) {
  write_timer(std::string("# written by the tracker\r\n") + satellite_file(ao7, "WISP"));
  const std::size_t errors_before = error_count();
  m.cmd_timer.click();
  Frames first = tick();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), cat_on_frame);
  EXPECT_TRUE(contains(first, "00 00 00 00 0E")) << "full duplex on";
  EXPECT_TRUE(contains(first, "14 59 50 00 1E")) << "downlink 145.95 MHz";
  EXPECT_TRUE(contains(first, "43 21 50 00 2E")) << "uplink 432.15 MHz";
  EXPECT_NE(first.back(), cat_off_frame);
  EXPECT_EQ(st.sat_selection, ao7);
  EXPECT_EQ(st.mem_selection, "");
  EXPECT_EQ(st.full_duplex, "ON");
  EXPECT_EQ(m.txt_status.caption(), "AO-7 mode B");
  EXPECT_EQ(st.doppler_source, "WISP");
  EXPECT_TRUE(m.enabled());
  EXPECT_EQ(error_count(), errors_before);

  EXPECT_EQ(tick(), Frames{}) << "the same file read again changes nothing";
  EXPECT_EQ(st.sat_selection, ao7);
  EXPECT_EQ(error_count(), errors_before);
}

TEST_F(EventTimer, OnceADopplerSourceIsKnownTheThirdLineIsNotRead) {
  write_timer(satellite_file(ao7, "WISP"));
  m.cmd_timer.click();
  tick();

  write_timer(satellite_file(ao7, "PSK"));
  EXPECT_EQ(tick(), Frames{});
  EXPECT_EQ(st.doppler_source, "WISP");
  EXPECT_TRUE(m.enabled());

  // A new selection is applied, still with WiSP's doppler: no hand-over, CAT stays on.
  write_timer(satellite_file(fo29, "PSK"));
  Frames frames = tick();
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames.back(), cat_off_frame);
  EXPECT_EQ(m.txt_status.caption(), "FO-29");
  EXPECT_TRUE(m.enabled());

  // Nor is it needed: a file without it reads well.
  write_timer("SATELLITE\r\n" + std::string(ao7) + "\r\n");
  const std::size_t errors_before = error_count();
  EXPECT_FALSE(tick().empty());
  EXPECT_EQ(m.txt_status.caption(), "AO-7 mode B");
  EXPECT_EQ(error_count(), errors_before);
}

TEST_F(EventTimer, PskSetsTheRadioUpThenTakesTheWindowOutOfUseAndCatOff) {
  write_timer(satellite_file(ao7, "PSK"));
  m.cmd_timer.click();
  bool out_of_use_while_cat_on = false;
  r.prompts.on_do_events = [&] {
    Frames so_far = r.frames();
    out_of_use_while_cat_on = !m.enabled() && !so_far.empty() && so_far.back() != cat_off_frame;
  };
  Frames frames = tick();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), cat_on_frame);
  EXPECT_EQ(frames.back(), cat_off_frame);
  EXPECT_TRUE(contains(frames, "14 59 50 00 1E")) << "the radio is on the satellite first";
  EXPECT_TRUE(out_of_use_while_cat_on) << "pending events run between the two";
  EXPECT_FALSE(m.enabled());
  EXPECT_TRUE(m.visible()) << "out of use, not out of sight";
  EXPECT_EQ(m.lbl_help.caption(), "Disabling CAT for External Doppler Control");
  EXPECT_TRUE(m.Timer2.enabled()) << "the timer still follows the file";

  EXPECT_EQ(tick(), Frames{});
}

TEST_F(EventTimer, WinorbitDopplerOpensTheLevelOneLinkOnce) {
  serve_winorbit();
  write_timer(satellite_file(ao7, "WINORBIT"));
  m.cmd_timer.click();
  dde.take_log();
  tick();
  EXPECT_EQ(st.winorbit_level, "L1");
  EXPECT_TRUE(m.opt_afc_winorbit.checked());
  const std::vector<std::string> log = dde.take_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "connect winorbit|trackinginfo"), 1);
  EXPECT_EQ(
      std::count(log.begin(), log.end(), "poke winorbit|trackinginfo satellitename=AO-7 mode B"), 1)
      << "WinOrbit is told the satellite chosen here";
  const std::vector<std::string> links = dde.links();
  EXPECT_NE(std::find(links.begin(), links.end(), "winorbit|trackinginfo dopplerhertz"),
            links.end());
}

TEST_F(EventTimer, AnyOtherDopplerSourceIsReportedOnEveryNewSelection) {
  write_timer(satellite_file(ao7, "DOPPLER.DAT"));
  m.cmd_timer.click();
  EXPECT_FALSE(tick().empty()) << "the selection is still applied";
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().back(), illegal_source) << "a line without date and time";
  const std::size_t after_first = error_count();
  EXPECT_TRUE(m.enabled());

  tick();
  EXPECT_EQ(error_count(), after_first) << "an unchanged selection says nothing";
  write_timer(satellite_file(fo29, "DOPPLER.DAT"));
  tick();
  EXPECT_EQ(error_count(), after_first + 1);
  EXPECT_EQ(errors().back(), illegal_source);
}

TEST_F(EventTimer, AnyOtherKeywordRecallsTheMemoryOnce) {
  for (const char* keyword : {"MEMORY", "satellite", "REPEATER"}) {
    SCOPED_TRACE(keyword);
    TimerStation s;
    s.write_timer(std::string(keyword) + "\r\n" + north_hill + "\r\n");
    s.m.cmd_timer.click();
    Frames frames = s.tick();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), cat_on_frame);
    EXPECT_EQ(s.st.mem_selection, north_hill);
    EXPECT_EQ(s.st.sat_selection, "");
    EXPECT_EQ(s.st.full_duplex, "OFF");
    EXPECT_DOUBLE_EQ(s.st.rx_freq_mhz, 145.65);
    EXPECT_EQ(s.st.rpt_direction, "-");
    EXPECT_EQ(s.st.ctcss_mode, "ENCODE");
    EXPECT_EQ(s.m.txt_status.caption(), "North Hill 2m");
    EXPECT_EQ(s.m.cmd_normal.back_colour(), ui::colour::green);

    EXPECT_EQ(s.tick(), Frames{});
  }
}

TEST_F(EventTimer, AMemoryAfterPskBringsTheWindowAndCatBack) {
  write_timer(satellite_file(ao7, "PSK"));
  m.cmd_timer.click();
  tick();
  ASSERT_FALSE(m.enabled());

  write_timer(memory_file(north_hill));
  Frames frames = tick();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), cat_on_frame);
  EXPECT_TRUE(m.enabled());
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(st.sat_selection, "");
  EXPECT_EQ(m.txt_status.caption(), "North Hill 2m");

  // And the satellite again: CAT on before the set-up, off after it.
  write_timer(satellite_file(ao7, "PSK"));
  frames = tick();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), cat_on_frame);
  EXPECT_EQ(frames.back(), cat_off_frame);
  EXPECT_FALSE(m.enabled());
}

TEST_F(EventTimer, AMissingFileDoesNotStopTheTicks) {
  m.cmd_timer.click();
  const std::size_t errors_before = error_count();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tick(), Frames{});
  EXPECT_TRUE(m.Timer2.enabled());
  ASSERT_EQ(error_count(), errors_before + 1) << "said once, not every 1.5 s";
  EXPECT_NE(errors().back().find("timer.dat not found"), std::string::npos) << errors().back();

  write_timer(memory_file(north_hill));
  EXPECT_FALSE(tick().empty()) << "applied as soon as it is there";
  EXPECT_EQ(st.mem_selection, north_hill);
  ASSERT_EQ(error_count(), errors_before + 2);
  EXPECT_NE(errors().back().find("timer.dat reads again"), std::string::npos) << errors().back();
}

struct EventTimerBands : EventTimer, ::testing::WithParamInterface<test::BandCase> {};

TEST_P(EventTimerBands, AMemoryLineFollowsTheBandRuleAndARefusalIsSaidOnce) {
  const auto& [edge, all] = GetParam();
  test::install_everything(k, all);
  m.cmd_timer.click();
  take_frames();
  const test::Tuned before = test::tuned(k);
  write_timer(memory_file("Edge|" + app::shortest(edge.mhz) + "|0|0|FM|S0|OFF|0|NONE"));
  const bool tunable = test::tunable(edge, all);
  test::expect_band_rule(k, edge, tunable, before, tick());
  const std::size_t said = error_count();
  EXPECT_EQ(tick(), Frames{});
  EXPECT_EQ(error_count(), said);
}

INSTANTIATE_TEST_SUITE_P(Edges, EventTimerBands, test::band_cases(), test::band_case_name);

struct UnusableFile {
  const char* what;
  std::function<void(TimerStation&)> make;
  const char* says;
};

TEST_F(EventTimer, AnUnusableFileIsSkippedWithOneLineWhenItStartsAndOneWhenItClears) {
  const UnusableFile cases[] = {
      {"missing", [](TimerStation&) {}, "not found"},
      {"locked by its writer",
       [](TimerStation& t) {
         t.write_timer(memory_file(north_hill));
         t.files.locked.insert("timer.dat");
       },
       "cannot be read"},
      {"only comments", [](TimerStation& t) { t.write_timer("# nothing yet\r\n\r\n"); },
       "ends before the keyword"},
      {"no selection", [](TimerStation& t) { t.write_timer("# comment\r\nMEMORY\r\n\r\n"); },
       "ends before the selection"},
      {"no doppler source while none is known",
       [](TimerStation& t) { t.write_timer("SATELLITE\r\n" + std::string(ao7) + "\r\n"); },
       "ends before the doppler source"},
  };
  for (const UnusableFile& c : cases) {
    SCOPED_TRACE(c.what);
    TimerStation t;
    c.make(t);
    t.m.cmd_timer.click();
    const std::size_t errors_before = t.error_count();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.tick(), Frames{});
    ASSERT_EQ(t.error_count(), errors_before + 1);
    EXPECT_NE(t.errors().back().find(c.says), std::string::npos) << t.errors().back();
    EXPECT_EQ(t.st.mem_selection, "");
    EXPECT_EQ(t.st.sat_selection, "");

    t.files.locked.clear();
    t.write_timer(memory_file(north_hill));
    EXPECT_FALSE(t.tick().empty());
    EXPECT_EQ(t.st.mem_selection, north_hill);
    ASSERT_EQ(t.error_count(), errors_before + 2);
    EXPECT_NE(t.errors().back().find("reads again"), std::string::npos);
    EXPECT_EQ(t.tick(), Frames{});
    EXPECT_EQ(t.error_count(), errors_before + 2);
  }
}

TEST_F(EventTimer, AHalfWrittenLineIsNotFollowed) {
  m.cmd_timer.click();
  const std::size_t errors_before = error_count();
  write_timer("MEMORY\r\nNorth Hill 2m|145.6");
  EXPECT_EQ(tick(), Frames{});
  write_timer("MEMORY\r\nNorth Hill 2m|145.650|0|0|FM|-6");
  EXPECT_EQ(tick(), Frames{}) << "the writer has moved on: still being written";
  EXPECT_EQ(st.mem_selection, "");
  EXPECT_EQ(error_count(), errors_before + 1);

  write_timer(memory_file(north_hill));
  EXPECT_FALSE(tick().empty());
  EXPECT_EQ(st.mem_selection, north_hill);
  EXPECT_EQ(error_count(), errors_before + 2);
}

TEST_F(EventTimer, ALastLineWithoutLineEndWaitsForIt) {
  m.cmd_timer.click();
  const std::size_t errors_before = error_count();
  write_timer("MEMORY\r\n" + std::string(north_hill));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tick(), Frames{}) << "not CAT on, not terrestrial either";
  EXPECT_EQ(st.mem_selection, "");
  EXPECT_EQ(error_count(), errors_before + 1) << "said once";
  write_timer("MEMORY\r\n" + std::string(north_hill) + "\r");
  EXPECT_FALSE(tick().empty()) << "a CR alone ends the line";
  EXPECT_EQ(st.mem_selection, north_hill);
}

TEST_F(EventTimer, CrOnlyLineEndsAreLineEnds) {
  m.cmd_timer.click();
  write_timer(std::string("# tracker\rSATELLITE\r") + ao7 + "\rWISP\r");
  EXPECT_FALSE(tick().empty());
  EXPECT_EQ(st.sat_selection, ao7);
  EXPECT_EQ(st.doppler_source, "WISP");
}

TEST_F(EventTimer, WhatIsNotAFileIsNamedForWhatItIs) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"is a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"is a named pipe (FIFO)", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }},
      {"more than the 16 MiB",
       [](const std::filesystem::path& p) {
         std::FILE* f = std::fopen(p.c_str(), "wb");
         std::fclose(f);
         std::filesystem::resize_file(p, 100u * 1024 * 1024);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TimerStation t;
    c.make(t.r.dir.path() / "timer.dat");
    t.m.cmd_timer.click();
    const std::size_t errors_before = t.error_count();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.tick(), Frames{});
    ASSERT_EQ(t.error_count(), errors_before + 1);
    const std::string line = t.errors().back();
    EXPECT_NE(line.find((t.r.dir.path() / "timer.dat").string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
    EXPECT_EQ(line.find("not found"), std::string::npos) << line;
  }
}

TEST_F(EventTimer, AFileLeftAsItWasIsNotReadAgain) {
  const auto path = r.dir.path() / "timer.dat";
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
  write_timer(memory_file(north_hill));
  std::filesystem::last_write_time(path, long_ago);
  m.cmd_timer.click();
  EXPECT_FALSE(tick().empty());

  // Other bytes of the same length under the same time: a file that was not
  // read again cannot tell.
  std::string other = memory_file(north_hill);
  other[2] = 'X';
  write_timer(other);
  std::filesystem::last_write_time(path, long_ago);
  st.mem_selection = "changed meanwhile";
  EXPECT_FALSE(tick().empty()) << "what the file said still holds";
  EXPECT_EQ(st.mem_selection, north_hill);

  // A new time, or a new size, is a new file.
  write_timer(memory_file(calling));
  std::filesystem::last_write_time(path, long_ago + std::chrono::seconds(1));
  EXPECT_FALSE(tick().empty());
  EXPECT_EQ(st.mem_selection, calling);
}

TEST_F(EventTimer, AFileJustWrittenIsReadOnEveryTick) {
  m.cmd_timer.click();
  write_timer(memory_file(north_hill));
  EXPECT_FALSE(tick().empty());
  // The same size within the file clock's step: the stamp cannot show it.
  std::string same_size = memory_file(north_hill);
  same_size.replace(same_size.find("North"), 5, "South");
  write_timer(same_size);
  EXPECT_FALSE(tick().empty());
  EXPECT_EQ(st.mem_selection.substr(0, 5), "South");
}

TEST_F(EventTimer, DoubleClickStopsItAndReturnsToNormalOperation) {
  write_timer(satellite_file(ao7, "WISP"));
  m.cmd_timer.click();
  tick();
  ASSERT_EQ(st.full_duplex, "ON");

  // A double click brings its click first.
  m.cmd_timer.click();
  m.cmd_timer.double_click();
  EXPECT_FALSE(m.Timer2.enabled());
  EXPECT_FALSE(m.LBL_TIMER.visible());
  EXPECT_EQ(m.cmd_timer.back_colour(), ui::colour::light_grey);
  EXPECT_TRUE(m.cmd_timer.enabled());
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_TRUE(contains(take_frames(), "00 00 00 00 8E")) << "full duplex off";
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::green);
  // Everything the start locked can be used again.
  for (const ui::Control* c :
       {&m.cmd_normal, &m.cmd_sat_mode, &m.frm_function, &m.cmd_repeater, &m.cmd_split})
    EXPECT_TRUE(c->enabled()) << c->name();
}

TEST_F(EventTimer, TheExampleFileSetsUpTheSatelliteItDescribes) {
  write_timer(example_file("timer.dat"));
  m.cmd_timer.click();
  EXPECT_FALSE(tick().empty());
  EXPECT_EQ(st.sat_selection, ao7);
  EXPECT_EQ(st.doppler_source, "WISP");
  EXPECT_EQ(m.txt_status.caption(), "AO-7 mode B");
}

TEST(TimerText, DataLinesAroundComments) {
  struct Case {
    const char* text;
    bool read_doppler;
    const char* keyword;
    const char* selection;
    const char* source;  // nullptr: not read
  };
  const Case cases[] = {
      {"SATELLITE\r\nS|1\r\nPSK\r\n", true, "SATELLITE", "S|1", "PSK"},
      {"#a\r\n\r\nSATELLITE\r\n#b\r\nS|1\r\n\r\n#c\r\nWISP\r\n", true, "SATELLITE", "S|1", "WISP"},
      {"SATELLITE\nS|1\nPSK\n", false, "SATELLITE", "S|1", nullptr},
      {"MEMORY\r\nM|2\r\n", true, "MEMORY", "M|2", nullptr},
      {"satellite\r\nM|2\r\nPSK\r\n", true, "satellite", "M|2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    links::TimerRead read = links::read_timer_text(c.text, c.read_doppler);
    ASSERT_TRUE(read.event) << read.problem;
    EXPECT_EQ(read.event->keyword, c.keyword);
    EXPECT_EQ(read.event->selection, c.selection);
    EXPECT_EQ(read.event->doppler_source.has_value(), c.source != nullptr);
    if (c.source) {
      EXPECT_EQ(*read.event->doppler_source, c.source);
    }
    EXPECT_FALSE(read.unfinished);
  }
}

TEST(TimerText, ALastLineWithoutItsEndIsUnfinished) {
  EXPECT_TRUE(links::read_timer_text("MEMORY\r\nM|2", true).unfinished);
  EXPECT_FALSE(links::read_timer_text("MEMORY\r\nM|2\r", true).unfinished)
      << "a CR alone ends a line";
  EXPECT_FALSE(links::read_timer_text("MEMORY\r\nM|2", true).event) << "not taken";
  EXPECT_FALSE(links::read_timer_text("MEMORY\r\nM|2\r\n", true).unfinished);
  EXPECT_FALSE(links::read_timer_text("MEMORY\r\nM|2\r\n# more", true).unfinished)
      << "a later line shows the line is done";
  EXPECT_FALSE(links::read_timer_text("SATELLITE\r\nS|1\r\nPS", false).unfinished)
      << "only the lines taken count";
}

}  // namespace
}  // namespace kestrel::program
