// Keying from the MOX panel: its colours, the latch of a double click, the
// digital squelch let go first, and a press while the paced queue works.
#include "features/mox.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/paced.hpp"

namespace kestrel::features {
namespace {

using radio::frame;
using radio::Frames;
using radio::Paced;
using radio::send_frame;

TEST_F(Paced, WhatTheOperatorDoesMeanwhileQueuesBehind) {
  send_frame(k, frame(0x0E));
  send_frame(k, frame(0x17, 0x01));
  k.frm_main.panel_mox.mouse_down();  // during the first pause
  EXPECT_EQ(k.st.mox_on, "TRUE") << "the model takes the new state at once";
  EXPECT_EQ(drain(), (Frames{"00 00 00 00 0E", "01 00 00 00 17", "00 00 00 00 08"}));
}

TEST(CatLink, MoxKeysAndUnkeysWithPanelColours) {
  test::Rig r;
  auto& mox = r.k.frm_main.panel_mox;
  mox.mouse_down();
  EXPECT_EQ(r.k.st.mox_on, "TRUE");
  EXPECT_EQ(mox.back_colour(), ui::rgb(255, 255, 0));
  EXPECT_EQ(mox.fore_colour(), ui::rgb(255, 0, 0));
  mox.mouse_up();
  EXPECT_EQ(r.k.st.mox_on, "FALSE");
  EXPECT_EQ(mox.back_colour(), ui::rgb(255, 255, 255));
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 08", "00 00 00 00 88"}));
}

TEST(CatLink, MoxDoubleClickToggles) {
  test::Rig r;
  r.k.frm_main.panel_mox.double_click();
  EXPECT_EQ(r.k.st.mox_on, "TRUE");
  r.k.frm_main.panel_mox.double_click();
  EXPECT_EQ(r.k.st.mox_on, "FALSE");
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 08", "00 00 00 00 88"}));
}

// The panel's mouse as the desktop delivers it: a double click is press,
// release, double click, release.
TEST(CatLink, MoxDoubleClickLatchesTransmitUntilTheNextPress) {
  const std::string down = "down", up = "up", dbl = "double";
  const std::string key = "00 00 00 00 08", unkey = "00 00 00 00 88";
  struct Row {
    const char* what;
    std::vector<std::string> gestures;
    Frames frames;
    const char* mox_on;
  } rows[] = {
      {"held", {down, up}, {key, unkey}, "FALSE"},
      {"double click", {down, up, dbl, up}, {key, unkey, key}, "TRUE"},
      {"double click, then a click", {down, up, dbl, up, down, up}, {key, unkey, key, unkey},
       "FALSE"},
      {"double click twice", {down, up, dbl, up, down, up, dbl, up}, {key, unkey, key, unkey},
       "FALSE"},
      {"unlatched, then held", {down, up, dbl, up, down, up, down, up},
       {key, unkey, key, unkey, key, unkey}, "FALSE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::Rig r;
    auto& mox = r.k.frm_main.panel_mox;
    for (const std::string& g : row.gestures) {
      if (g == down) mox.mouse_down();
      if (g == up) mox.mouse_up();
      if (g == dbl) mox.double_click();
    }
    EXPECT_EQ(r.frames(), row.frames);
    EXPECT_EQ(r.k.st.mox_on, row.mox_on);
  }
}

TEST(CatLink, KeyingWithDigitalSquelchOnSwitchesItOffFirst) {
  test::Rig r;
  r.k.st.dsql_on = "ON";
  r.k.frm_main.panel_mox.set_visible(false);
  features::ptt_on(r.k);
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8C", "00 00 00 00 08"}));
  EXPECT_EQ(r.k.st.dsql_on, "OFF");
  EXPECT_TRUE(r.k.frm_main.panel_mox.visible());
}

}  // namespace
}  // namespace kestrel::features
