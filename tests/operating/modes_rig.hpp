// The mode buttons' starting point: FM on both sides, nothing sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operating/mode_buttons.hpp"
#include "support/fakes.hpp"

namespace kestrel::operating {

using Frames = std::vector<std::string>;

struct Modes : ::testing::Test {
  test::Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  void SetUp() override {
    m.OPT_RX_FM.select();
    m.opt_tx_fm.select();
    r.take_frames();
  }
  // Selects the word's buttons first so that the call under test sends one frame.
  void preselect_rx(const std::string& word) {
    st.rx_mode = word;
    send_rx_mode(r.k);
    r.take_frames();
  }
};

}  // namespace kestrel::operating
