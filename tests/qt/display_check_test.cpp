#include "qt/display_check.hpp"

#include <gtest/gtest.h>

#include "support/platform_fakes.hpp"

namespace kestrel::qt {
namespace {

struct Case {
  const char* what;
  std::map<std::string, std::string> env;
  std::string platform;   // -platform
  std::string x_display;  // -display
  bool can_open;
};

TEST(MissingDisplay, OnlyAPlatformThatHasItsDisplayOrNeedsNoneLetsTheWindowsOpen) {
  const Case cases[] = {
      {"nothing of a desktop", {}, "", "", false},
      {"variables set empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", "", false},
      {"an X display", {{"DISPLAY", ":0"}}, "", "", true},
      {"a Wayland compositor", {{"WAYLAND_DISPLAY", "wayland-0"}}, "", "", true},
      {"-display names the X display", {}, "", ":1", true},
      {"offscreen needs none", {{"QT_QPA_PLATFORM", "offscreen"}}, "", "", true},
      {"-platform with arguments", {}, "vnc:size=800x600", "", true},
      {"X11 asked for, only Wayland there",
       {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}},
       "",
       "",
       false},
      {"Wayland asked for, only X there", {{"DISPLAY", ":0"}}, "wayland", "", false},
      {"a fallback that has its display",
       {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}},
       "",
       "",
       true},
      {"-platform wins over the variable", {{"QT_QPA_PLATFORM", "offscreen"}}, "xcb", "", false},
  };
  for (const Case& c : cases) {
    test::FakeEnvironment env;
    env.vars = c.env;
    const std::string said = missing_display(c.platform, c.x_display, env);
    EXPECT_EQ(said.empty(), c.can_open) << c.what << ": " << said;
  }
}

TEST(MissingDisplay, TheLineNamesHeadlessAndBothVariables) {
  const std::string said = missing_display("", "", test::FakeEnvironment{});
  for (const char* word : {"--headless", "DISPLAY", "WAYLAND_DISPLAY"})
    EXPECT_NE(said.find(word), std::string::npos) << word << " in: " << said;
  EXPECT_EQ(said.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kestrel::qt
