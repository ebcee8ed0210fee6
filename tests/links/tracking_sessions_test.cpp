// WinOrbit tracking that ends and starts again: the references must stay the
// satellite's own frequencies, every release must end it, and a new session
// must not run on the last one's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "links/external.hpp"
#include "links/links_rig.hpp"
#include "links/winorbit.hpp"

namespace kestrel::links {
namespace {

using ui::Control;
using ui::MainWindow;

// Full duplex on RS-44: 435.8 MHz down, 145.9 MHz up, inverting, AFC OFF.
struct TrackingSessions : ::testing::Test, LinksRig {
  void SetUp() override {
    apply(rs44);
    r.take_frames();
    dde.take_log();
  }
  // An outside client's function code, as the Info server hands it over.
  void function(const std::string& code) {
    diag.txt_ext_funct_ctrl.set_text("");
    diag.txt_ext_funct_ctrl.set_text(code);
  }
  std::size_t winorbit_links() const {
    const auto l = dde.links();
    return static_cast<std::size_t>(std::count_if(l.begin(), l.end(), [](const std::string& s) {
      return s.starts_with("winorbit|trackinginfo ");
    }));
  }
  // The frequency frames (full-duplex receive 1E, transmit 2E, terrestrial 01).
  static Frames with_op(const Frames& f, const std::string& code) {
    Frames out;
    std::copy_if(f.begin(), f.end(), std::back_inserter(out),
                 [&](const std::string& e) { return !e.starts_with("poke ") && op(e) == code; });
    return out;
  }
  static constexpr const char* rs44 = "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE";
};

// However tracking at -8000 Hz ends, tracking again at -7990 Hz puts the radio
// -7990 Hz from the satellite, not -7990 Hz from where the last correction left it.
TEST_F(TrackingSessions, AfterAnyStopTheNextCorrectionStartsFromTheSatellite) {
  struct Row {
    const char* what;
    Control MainWindow::*start;
    void (*stop)(TrackingSessions&);
  } rows[] = {
      {"Winorb, WinOrbit leaves", &MainWindow::opt_afc_winorbit,
       [](TrackingSessions& t) {
         t.dde.vanish("winorbit");
         t.winorbit_app.publication.reset();
       }},
      {"Winorbit button, WinOrbit leaves", &MainWindow::cmd_winorbit,
       [](TrackingSessions& t) {
         t.dde.vanish("winorbit");
         t.winorbit_app.publication.reset();
       }},
      {"Winorbit button twice", &MainWindow::cmd_winorbit,
       [](TrackingSessions& t) { t.m.cmd_winorbit.click(); }},
      {"AFC OFF while tracking", &MainWindow::opt_afc_winorbit,
       [](TrackingSessions& t) { t.m.OPT_AFC_OFF.click(); }},
      {"Winorb twice, then function 40", &MainWindow::opt_afc_winorbit,
       [](TrackingSessions& t) {
         t.m.opt_afc_winorbit.click();
         t.function("40");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    apply(rs44);
    serve_winorbit("", "-8000", "12");
    (m.*row.start).click();
    Frames f = r.take_frames();
    ASSERT_FALSE(with_op(f, "1E").empty());
    EXPECT_EQ(hertz(with_op(f, "1E").back()), 435792000);
    row.stop(*this);
    EXPECT_EQ(winorbit_links(), 0u);
    EXPECT_DOUBLE_EQ(st.downlink_at_sat, 435.8);
    EXPECT_DOUBLE_EQ(st.uplink_at_sat, 145.9);

    serve_winorbit("", "-7990", "12");
    const double previous_tx = st.tx_freq_mhz;
    r.take_frames();
    function("4");
    f = r.take_frames();
    ASSERT_EQ(with_op(f, "1E").size(), 1u) << testing::PrintToString(f);
    ASSERT_EQ(with_op(f, "2E").size(), 1u) << testing::PrintToString(f);
    EXPECT_EQ(hertz(with_op(f, "1E")[0]), 435792010);
    const double uplink_hz = (145.9 + previous_tx / 435.79201 * 0.00799) * 1e6;
    EXPECT_NEAR(hertz(with_op(f, "2E")[0]), uplink_hz, 10);
    function("40");
  }
}

// Function 2 releases everything, and 5 and 7 release before they act: tracking
// that function 4 started ends with each of them.
TEST_F(TrackingSessions, EveryReleaseEndsTrackingStartedByFunctionFour) {
  serve_wisp("");
  for (const char* code : {"2", "5", "7", "40", "0"}) {
    SCOPED_TRACE(code);
    apply(rs44);
    serve_winorbit("", "-8000", "12");
    function("4");
    ASSERT_EQ(winorbit_links(), 4u);
    function(code);
    EXPECT_EQ(winorbit_links(), 0u);
    r.take_frames();
    winorbit_app.items.set("dopplerhertz", "-7000");
    EXPECT_TRUE(with_op(r.take_frames(), "1E").empty()) << "WinOrbit no longer tunes the radio";
    function("50");
    function("70");
  }
}

// The second session's first values come over the link after its start; until
// then there is no doppler and no elevation to go by.
TEST_F(TrackingSessions, ASecondSessionWaitsForItsOwnDopplerAndElevation) {
  serve_winorbit("", "-7000", "30");
  function("4");
  function("40");
  serve_winorbit("", "-1000", "-5");  // the satellite has set since
  r.take_frames();
  dde.set_deferred(true);
  function("4");
  EXPECT_TRUE(with_op(r.frames(), "1E").empty()) << "nothing from the last session's values";
  EXPECT_TRUE(with_op(r.frames(), "2E").empty());
  dde.run_pending();
  EXPECT_TRUE(with_op(r.take_frames(), "1E").empty()) << "below the horizon";
  EXPECT_EQ(diag.txt_winorbit_el.text(), "-5");

  winorbit_app.items.set("elevationdegrees", "3");
  winorbit_app.items.set("dopplerhertz", "-990");
  dde.run_pending();
  const Frames f = r.take_frames();
  ASSERT_EQ(with_op(f, "1E").size(), 1u) << testing::PrintToString(f);
  EXPECT_EQ(hertz(with_op(f, "1E")[0]), 435799010);
}

// From terrestrial operation the Winorbit button waits for WinOrbit's set-up,
// and the set-up goes out with the doppler the link already holds.
TEST_F(TrackingSessions, LevelTwoSendsNothingTerrestrialAndCorrectsTheSetUpAtOnce) {
  m.cmd_normal.click();
  serve_winorbit("AO-07|145.95|432.15|USB|LSB|0|0|NORM|NONE", "-5000", "12");
  r.take_frames();
  dde.set_deferred(true);
  m.cmd_winorbit.click();
  dde.run_pending();
  const Frames f = r.take_frames();
  EXPECT_TRUE(with_op(f, "01").empty()) << testing::PrintToString(f);
  const Frames rx = with_op(f, "1E");
  ASSERT_FALSE(rx.empty()) << testing::PrintToString(f);
  EXPECT_EQ(hertz(rx.back()), 145945000);
  EXPECT_EQ(st.sat_name, "AO-07");
}

}  // namespace
}  // namespace kestrel::links
