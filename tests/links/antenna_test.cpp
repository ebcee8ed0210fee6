#include "links/antenna.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fakes.hpp"

namespace kestrel::links {
namespace {

namespace fs = std::filesystem;

TEST(AntennaData, EachNumberCarriesItsSignOrABlank) {
  struct Row {
    double az, el;
    const char* text;
  } rows[] = {{45, 10, " 45| 10"},
              {123.4, 45, " 123.4| 45"},
              {124, -2.5, " 124|-2.5"},
              {-3, 0, "-3| 0"},
              {359.99, 90, " 359.99| 90"}};
  for (const Row& row : rows) EXPECT_EQ(links::antenna_text(row.az, row.el), row.text);
}

struct Antenna : ::testing::Test {
  test::Rig r;
  void tracker(const std::string& name, fs::perms perms) {
    r.dir.write(name, "#!/bin/sh\n");
    fs::permissions(r.dir.path() / name, perms);
  }
  std::string quoted_tracker() const {
    return "\"" + (r.dir.path() / links::tracker_file).string() + "\"";
  }
};

TEST_F(Antenna, ParkingPutsTheParkPositionIntoTheAntennaData) {
  r.k.st.park_azimuth = app::Variant::number(180);
  r.k.st.park_elevation = app::Variant::text("-5");
  r.k.frm_main.options_park_antennas.click();
  EXPECT_EQ(r.k.frm_diagnostic.lbl_antenna.text(), " 180|-5");
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(Antenna, TheTrackerStartsWithoutTakingTheFocusOnceForEachCommand) {
  tracker(links::tracker_file, fs::perms::owner_all);
  r.k.frm_main.options_start_tracker.click();
  r.k.frm_main.options_start_tracker.click();
  ASSERT_EQ(r.process.started.size(), 2u) << "two instances";
  EXPECT_EQ(r.process.started[0], std::make_pair(quoted_tracker(), links::show_without_activation));
  EXPECT_EQ(r.process.started[1], r.process.started[0]);
  EXPECT_TRUE(r.prompts.messages.empty());
}

TEST_F(Antenna, TheTrackerIsFoundWithoutRegardToCase) {
  tracker("PRRIETRK.PIF", fs::perms::owner_read | fs::perms::owner_exec);
  r.k.frm_main.options_start_tracker.click();
  ASSERT_EQ(r.process.started.size(), 1u);
  EXPECT_EQ(r.process.started[0].first, "\"" + (r.dir.path() / "PRRIETRK.PIF").string() + "\"");
}

TEST_F(Antenna, ATrackerThatCannotRunIsSaidAndNothingStarts) {
  const std::string path = (r.dir.path() / links::tracker_file).string();
  struct Row {
    const char* what;
    std::function<void()> arrange;
    std::string says;
  } rows[] = {
      {"missing", [] {}, path + " is missing"},
      {"not executable", [&] { tracker(links::tracker_file, fs::perms::owner_read); },
       path + " is not executable"},
      {"a directory",
       [&] {
         fs::remove(path);
         fs::create_directory(path);
       },
       path + " is not a file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    r.prompts.messages.clear();
    row.arrange();
    r.k.frm_main.options_start_tracker.click();
    EXPECT_TRUE(r.process.started.empty());
    ASSERT_EQ(r.prompts.messages.size(), 1u);
    EXPECT_EQ(r.prompts.messages[0],
              "The antenna control application was not started: " + row.says);
  }
}

TEST_F(Antenna, AStartThatFailsIsSaid) {
  tracker(links::tracker_file, fs::perms::owner_all);
  r.process.fail = "Could not start prrietrk.pif";
  r.k.frm_main.options_start_tracker.click();
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_EQ(r.prompts.messages[0],
            "The antenna control application was not started: Could not start prrietrk.pif");
}

TEST(ProgramCommandLine, QuotesThePathWhole) {
  EXPECT_EQ(links::program_command_line("/data/prrietrk.pif"), "\"/data/prrietrk.pif\"");
  EXPECT_EQ(links::program_command_line("/my data/a\"b;rm x"), "\"/my data/a\"\"\"b;rm x\"");
}

}  // namespace
}  // namespace kestrel::links
