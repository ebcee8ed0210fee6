// The external interface's starting point: terrestrial operation on 2 m, with
// another program connected to KESTREL's "Info" topic.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "links/links_rig.hpp"

namespace kestrel::links {

struct External : ::testing::Test, LinksRig {
  void SetUp() override {
    m.cmd_normal.click();
    serve_info();
    take();
  }
  void take() {
    r.take_frames();
    dde.take_log();
  }
  Frames poke_frames(const std::string& item, const std::string& value) {
    poke(item, value);
    return r.take_frames();
  }
  static constexpr const char* simplex_and_no_shift[] = {"00 00 00 00 89", "00 00 00 00 F9"};
  static constexpr const char* status_queries[] = {"00 00 00 00 E7", "00 00 00 00 F7"};
  static Frames last(const Frames& f, std::size_t n) {
    return Frames(f.end() - static_cast<std::ptrdiff_t>(std::min(n, f.size())), f.end());
  }
};

}  // namespace kestrel::links
