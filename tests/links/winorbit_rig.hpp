// The WinOrbit link's starting point: full duplex on RS-44, 435.8 MHz down,
// 145.9 MHz up, inverting, AFC OFF.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/links_rig.hpp"

namespace kestrel::links {

struct WinOrbitLink : ::testing::Test, LinksRig {
  void SetUp() override {
    apply(rs44);
    r.take_frames();
    dde.take_log();
  }
  std::vector<std::string> winorbit_links() const {
    std::vector<std::string> out;
    for (const std::string& l : dde.links())
      if (l.starts_with("winorbit|trackinginfo ")) out.push_back(l.substr(22));
    return out;
  }
  static constexpr const char* rs44 = "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE";
  static constexpr const char* ao07 = "AO-07|145.95|432.15|USB|LSB|0|0|NORM|NONE";
};

}  // namespace kestrel::links
