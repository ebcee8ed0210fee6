/*
 * Checks the diagnostic, intro and error windows in the state their constructors leave them. The
 * diagnostic window gets the most attention, because other programs find its controls by name and
 * link data: a table gives the expected values, and find() supplies the control for each row. The
 * txt_cmd boxes and the poll timer are not in that table and have tests of their own. No test here
 * opens a link or starts a timer.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/diagnostic_window.hpp"
#include "ui/error_window.hpp"
#include "ui/intro_window.hpp"

namespace kestrel::ui {
namespace {

using Mode = Control::DdeLink::Mode;

// One expected control. Empty fields are compared like the others, so a control that gains a
// parent or a link application fails until its row says so. Some rows name an application, a topic
// and an item, while others, such as lbl_antenna and the txt_ext boxes, give only an item.
struct DiagRow {
  const char* name;
  Kind kind;
  const char* caption;
  const char* parent;
  const char* application;
  const char* topic;
  const char* item;
};

// The diagnostic window as the trackers, the antenna program and DDE clients
// expect to find it.
constexpr DiagRow diagnostic_rows[] = {
    {"frm_meter_value", Kind::Frame, "S/BUSY Values", "", "", "", ""},
    {"txt_meter_value", Kind::TextBox, "", "frm_meter_value", "", "", ""},
    {"txt_busy_value", Kind::TextBox, "", "frm_meter_value", "", "", ""},
    {"frm_hysteresis", Kind::Frame, "S Meter Hysteresis", "", "", "", ""},
    {"txt_meter_hyst_low", Kind::TextBox, "", "frm_hysteresis", "", "", ""},
    {"txt_meter_hyst_high", Kind::TextBox, "", "frm_hysteresis", "", "", ""},
    {"frm_repeater_selection", Kind::Frame, "Memory Selection String", "", "", "", ""},
    {"txt_repeater_selection", Kind::TextBox, "", "frm_repeater_selection", "", "", ""},
    {"Frm_sat_selection", Kind::Frame, "Satellite Selection String", "", "", "", ""},
    {"txt_sat_selection", Kind::TextBox, "", "Frm_sat_selection", "", "", ""},
    {"frm_kestrel", Kind::Frame, "Ant Data", "", "", "", ""},
    {"lbl_antenna", Kind::Label, "45|10", "frm_kestrel", "", "", "antenna_command"},
    {"frm_radio_command", Kind::Frame, "Radio Command String (hex)", "", "", "", ""},
    {"frm_winorbit", Kind::Frame, "Winorbit Data", "", "", "", ""},
    {"txt_winorbit_doppler", Kind::TextBox, "", "frm_winorbit", "winorbit", "trackinginfo",
     "dopplerhertz"},
    {"txt_winorbit_az", Kind::TextBox, "", "frm_winorbit", "winorbit", "trackinginfo",
     "azimuthdegrees"},
    {"txt_winorbit_el", Kind::TextBox, "", "frm_winorbit", "winorbit", "trackinginfo",
     "elevationdegrees"},
    {"txt_winorbit_modeinfo", Kind::TextBox, "", "frm_winorbit", "winorbit", "trackinginfo",
     "modeinfo"},
    {"lbl_winorbit_sat_name", Kind::Label, "", "frm_winorbit", "winorbit", "trackinginfo",
     "satellitename"},
    {"Frm_wisp", Kind::Frame, "Wisp Data", "", "", "", ""},
    {"txt_wisp_easycomm", Kind::TextBox, "", "Frm_wisp", "gsc", "tracking", "general"},
    {"frm_external", Kind::Frame, "External Interface", "", "", "", ""},
    {"txt_ext_funct_ctrl", Kind::TextBox, "", "frm_external", "", "", "ext_function_ctrl"},
    {"txt_ext_freq", Kind::TextBox, "", "frm_external", "", "", "ext_freq_selection"},
    {"txt_ext_mem_sel", Kind::TextBox, "", "frm_external", "", "", "ext_mem_selection"},
    {"txt_ext_sat_sel", Kind::TextBox, "", "frm_external", "", "", "ext_sat_selection"},
};

TEST(DiagnosticWindow, EveryFrameAndControlWithItsCaptionAndLinkData) {
  DiagnosticWindow w;
  for (const DiagRow& row : diagnostic_rows) {
    SCOPED_TRACE(row.name);
    const Control* c = w.find(row.name);
    // The checks below dereference c, so a missing control ends the test here.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), row.kind);
    EXPECT_EQ(c->caption(), row.caption);
    EXPECT_EQ(c->parent() ? c->parent()->name() : "", row.parent);
    EXPECT_EQ(c->dde.application, row.application);
    EXPECT_EQ(c->dde.topic, row.topic);
    EXPECT_EQ(c->dde.item, row.item);
    EXPECT_EQ(c->dde.mode, Mode::None) << "links stay idle until a link is opened";
  }
}

TEST(DiagnosticWindow, LinkTopicsReadAsTheTrackersName) {
  DiagnosticWindow w;
  // link_topic() joins application and topic with a bar and leaves the item out. The Doppler box
  // and the satellite name label therefore give the same text although their items differ.
  EXPECT_EQ(w.txt_winorbit_doppler.dde.link_topic(), "winorbit|trackinginfo");
  EXPECT_EQ(w.lbl_winorbit_sat_name.dde.link_topic(), "winorbit|trackinginfo");
  EXPECT_EQ(w.txt_wisp_easycomm.dde.link_topic(), "gsc|tracking");
  EXPECT_EQ(DiagnosticWindow::dde_topic, "Info");
  EXPECT_EQ(DiagnosticWindow::dde_service, "KESTREL");
}

TEST(DiagnosticWindow, RadioCommandBoxesAreNumberedOneToFive) {
  DiagnosticWindow w;
  for (int i = 1; i <= 5; ++i) {
    const Control* c = w.find("txt_cmd(" + std::to_string(i) + ")");
    ASSERT_NE(c, nullptr) << i;
    // Comparing addresses proves that the number in the name and the index into the array lead to
    // the same box: "txt_cmd(3)" is txt_cmd[3].
    EXPECT_EQ(c, &w.txt_cmd[static_cast<std::size_t>(i)]);
    EXPECT_EQ(c->kind(), Kind::TextBox);
    EXPECT_EQ(c->parent(), &w.frm_radio_command);
  }
  // The numbers on both sides of the range must find nothing, which fixes the first box at 1 and
  // the last at 5.
  EXPECT_EQ(w.find("txt_cmd(0)"), nullptr);
  EXPECT_EQ(w.find("txt_cmd(6)"), nullptr);
}

TEST(DiagnosticWindow, WispPollTimerStartsStoppedAtThreeSeconds) {
  DiagnosticWindow w;
  EXPECT_EQ(w.timer_wisp.kind(), Kind::Timer);
  EXPECT_FALSE(w.timer_wisp.enabled());
  EXPECT_EQ(w.timer_wisp.interval_ms(), 3000);
}

TEST(DiagnosticWindow, LoadsHiddenWithItsCaption) {
  DiagnosticWindow w;
  // The window starts hidden, so building it does not bring it onto the screen.
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(w.caption(), "KESTREL Internal Diagnostic Info");
}

TEST(DiagnosticWindow, FramesAreSideBySideWithoutOverlap) {
  DiagnosticWindow w;
  // Collects the frames alone, since places of controls inside a frame are not comparable with
  // places in the window.
  std::vector<const Control*> frames;
  for (const Control* c : w.controls())
    if (c->kind() == Kind::Frame) frames.push_back(c);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Twips& a = frames[i]->place;
    // A frame may end exactly at the window's edge, as the comparison allows equality.
    EXPECT_LE(a.left + a.width, w.size().width) << frames[i]->name();
    EXPECT_LE(a.top + a.height, w.size().height) << frames[i]->name();
    for (std::size_t j = i + 1; j < frames.size(); ++j) {
      const Twips& b = frames[j]->place;
      // Two frames are apart if one ends at or before the start of the other, across or down.
      // Touching edges pass: a frame from 0 to 100 and one starting at 100 give 100 <= 100. One of
      // the four conditions is enough.
      const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                         a.top + a.height <= b.top || b.top + b.height <= a.top;
      EXPECT_TRUE(apart) << frames[i]->name() << " and " << frames[j]->name();
    }
  }
}

TEST(IntroWindow, SplashCaptionsNameTheProgramAndItsCallsign) {
  IntroWindow w;
  EXPECT_EQ(w.caption(), "KESTREL V3.0");
  EXPECT_EQ(w.Image1.kind(), Kind::Picture);
  EXPECT_EQ(w.Label1.caption(), "KESTREL V3.0");
  EXPECT_EQ(w.Label2.caption(), "by");
  // Only part of the caption is searched for, here and in Label4, so the words around it can
  // change without failing the test.
  EXPECT_NE(w.Label3.caption().find("QQ0ZZZ"), std::string::npos);
  EXPECT_NE(w.Label4.caption().find("GNU General Public License, version 3 or later"),
            std::string::npos);
}

TEST(ErrorWindow, OneListOfLinesFillingTheWindow) {
  ErrorWindow w;
  EXPECT_EQ(w.caption(), "KESTREL Errors");
  EXPECT_EQ(w.txt_lines.kind(), Kind::ListBox);
  // The list must start without lines, so whatever appears in it later was added after the window
  // was built.
  EXPECT_TRUE(w.txt_lines.items().empty());
  // The list's width is tied to the window's, so changing one means changing the other.
  EXPECT_EQ(w.txt_lines.place.width, w.size().width);
}

}  // namespace
}  // namespace kestrel::ui
