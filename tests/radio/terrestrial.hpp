// A rig on 2 m in terrestrial operation, nothing sent yet: the starting point
// of the frequency tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace kestrel::radio {

using Frames = std::vector<std::string>;

struct Terrestrial : ::testing::Test {
  test::Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  void SetUp() override {
    st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
    st.rx_freq_mhz = st.downlink_at_sat = 144.2;
    m.opt_2m.select();
    r.take_frames();
  }
};

}  // namespace kestrel::radio
