// The starting point of the tuning tests: terrestrial operation on 2 m at the
// start values, FM, 5 kHz step, both bars at 0, AFC OFF and Norm, nothing sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace kestrel::test {

using Frames = std::vector<std::string>;

struct OnTwoMetres : ::testing::Test {
  Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  void SetUp() override {
    // The AFC and lock options belong to the satellite module; here they only
    // carry the selection the tuning rules read.
    for (auto* frame : {&m.frm_afc, &m.frm_locked_tuning})
      for (ui::Control* c : m.children_of(frame)) c->on_click = nullptr;
    st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
    m.scr_m_tune.set_range(-500, 500);
    m.scr_s_tune.set_range(-100, 100);
    m.opt_2m.select();
    m.opt_5khz.select();
    m.OPT_RX_FM.select();
    m.OPT_AFC_OFF.select();
    m.opt_locked.select();
    st.step_divisor = 200;
    st.rx_freq_mhz = st.downlink_at_sat = 144.2;
    st.tx_freq_mhz = st.uplink_at_sat = 144.2;
    r.take_frames();
  }
};

}  // namespace kestrel::test
