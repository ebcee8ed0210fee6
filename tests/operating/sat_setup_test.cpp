#include "operating/sat_setup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operating/satellite_rig.hpp"

namespace kestrel::operating {
namespace {

using Lines = std::vector<std::string>;

const std::string rs44 = "RS-44|435.64|145.965|USB|LSB|0|0|REV|NONE";
const std::string so50 = "SO-50|436.795|145.85|FM|FM|0|0|NORM|NONE";

struct SatSetup : SatelliteTest {
  ui::SatSetupWindow& w = r.k.Frm_sat_setup;
  // The window as a fresh press of "Satellite" loads it.
  void reopen() {
    w.close();
    m.cmd_sat_mode.click();
    r.take_frames();
  }
};

TEST_F(SatSetup, TheListHoldsTheSelectionLinesWholeAndInFileOrder) {
  r.dir.write("SATDATA.DAT", "# satellites\r\n\r\n" + rs44 + "\r\n#  FM\r\n" + so50 +
                                 "  \r\n  \r\n# the end\r\n\r\n");
  reopen();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.cbo_sat_select.items(), (Lines{rs44, so50 + "  "}));
  EXPECT_EQ(w.cbo_sat_select.text(), "Available Satellites");
  EXPECT_FALSE(w.CMD_SAT_SETUP_OK.enabled());
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(SatSetup, NoFileOrOnlyCommentsGiveAnEmptyList) {
  reopen();
  EXPECT_TRUE(w.cbo_sat_select.items().empty());
  EXPECT_TRUE(r.k.frm_errors.txt_lines.items().empty());
  r.dir.write("satdata.dat", "# nothing yet\n#\n");
  reopen();
  EXPECT_TRUE(w.cbo_sat_select.items().empty());
  EXPECT_FALSE(w.CMD_SAT_SETUP_OK.enabled());
  w.cbo_sat_select.type_text(so50);
  EXPECT_TRUE(w.CMD_SAT_SETUP_OK.enabled()) << "a typed line is enough";
}

TEST_F(SatSetup, APickAppliesWithOk) {
  r.dir.write("satdata.dat", rs44 + "\r\n" + so50 + "\r\n");
  reopen();
  w.cbo_sat_select.set_list_index(1);
  EXPECT_EQ(st.sat_selection, so50);
  EXPECT_TRUE(w.CMD_SAT_SETUP_OK.enabled());
  EXPECT_TRUE(r.frames().empty()) << "picking applies nothing yet";
  w.CMD_SAT_SETUP_OK.click();
  EXPECT_FALSE(w.visible());
  EXPECT_TRUE(m.visible());
  EXPECT_EQ(st.full_duplex, "ON");
  EXPECT_EQ(st.sat_name, "SO-50");
  EXPECT_EQ(r.frames().front(), "00 00 00 00 0E");
}

TEST_F(SatSetup, ATypedLineIsAccepted) {
  reopen();
  w.cbo_sat_select.type_text("JO-97|145.865|435.11|USB|LSB|0|0|REV|NONE");
  w.CMD_SAT_SETUP_OK.click();
  EXPECT_EQ(st.sat_name, "JO-97");
  EXPECT_DOUBLE_EQ(st.tx_freq_mhz, 435.11);
}

TEST_F(SatSetup, LeavingWithoutOkAppliesNothing) {
  r.dir.write("satdata.dat", rs44 + "\r\n");
  reopen();
  w.cbo_sat_select.set_list_index(0);
  w.CMD_SAT_SETUP_OK.lost_focus();
  EXPECT_FALSE(w.visible());
  EXPECT_TRUE(m.visible());
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(SatSetup, TheListIsReadWhenTheWindowIsLoaded) {
  r.dir.write("satdata.dat", rs44 + "\r\n");
  reopen();
  w.cbo_sat_select.set_list_index(0);
  w.CMD_SAT_SETUP_OK.click();
  r.prompts.answers = {"RS-44 again"};
  m.options_save_sat.click();

  m.cmd_sat_mode.click();
  ASSERT_EQ(w.cbo_sat_select.items().size(), 2u) << "ok unloaded the window";
  EXPECT_EQ(w.cbo_sat_select.items()[1], "RS-44 again|435.64|145.965|USB|LSB|0|0|REV|0");

  w.cbo_sat_select.type_text("typed");
  w.CMD_SAT_SETUP_OK.lost_focus();
  r.dir.write("satdata.dat", so50 + "\r\n");
  m.cmd_sat_mode.click();
  EXPECT_EQ(w.cbo_sat_select.items().size(), 2u) << "a hidden window is shown as it was";
  EXPECT_EQ(w.cbo_sat_select.text(), "typed");
}

}  // namespace
}  // namespace kestrel::operating
