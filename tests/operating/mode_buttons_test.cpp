#include "operating/mode_buttons.hpp"

#include <gtest/gtest.h>

#include "operating/modes_rig.hpp"

namespace kestrel::operating {
namespace {

TEST_F(Modes, EveryReceiveWordInAndOutOfFullDuplex) {
  struct Row {
    const char* word;
    const char* normal;
    const char* full_duplex;
    ui::Control ui::MainWindow::*button;
  };
  const Row rows[] = {
      {"FM", "08 00 00 00 07", "08 00 00 00 17", &ui::MainWindow::OPT_RX_FM},
      {"LSB", "00 00 00 00 07", "00 00 00 00 17", &ui::MainWindow::OPT_RX_LSB},
      {"USB", "01 00 00 00 07", "01 00 00 00 17", &ui::MainWindow::OPT_RX_USB},
      {"CW", "02 00 00 00 07", "02 00 00 00 17", &ui::MainWindow::OPT_RX_CW},
      {"CWN", "82 00 00 00 07", "82 00 00 00 17", &ui::MainWindow::opt_rx_cw_n},
      {"FMN", "88 00 00 00 07", "88 00 00 00 17", &ui::MainWindow::opt_rx_fm_n},
  };
  for (const Row& row : rows) {
    st.full_duplex = "OFF";
    preselect_rx(row.word);
    EXPECT_TRUE((m.*row.button).checked()) << row.word;
    send_rx_mode(r.k);
    EXPECT_EQ(r.take_frames(), (Frames{row.normal})) << row.word;
    st.full_duplex = "ON";
    send_rx_mode(r.k);
    EXPECT_EQ(r.take_frames(), (Frames{row.full_duplex})) << row.word;
  }
}

TEST_F(Modes, EveryTransmitWordGoesOutWith27) {
  const std::pair<const char*, const char*> rows[] = {
      {"FM", "08 00 00 00 27"}, {"LSB", "00 00 00 00 27"}, {"USB", "01 00 00 00 27"},
      {"CW", "02 00 00 00 27"}, {"CWN", "82 00 00 00 27"}, {"FMN", "88 00 00 00 27"}};
  for (const auto& [word, frame] : rows) {
    st.tx_mode = word;
    send_tx_mode(r.k);
    r.take_frames();
    send_tx_mode(r.k);  // the button is now selected: one frame
    EXPECT_EQ(r.take_frames(), (Frames{frame})) << word;
    EXPECT_EQ(st.tx_mode, word);
  }
}

TEST_F(Modes, AChangedWordRunsTheButtonFirstAndTheModeGoesOutTwice) {
  // As a memory recall does it: FM to LSB switches AQS off from the button's action.
  st.aqs_on = "ON";
  st.rx_mode = "LSB";
  send_rx_mode(r.k);
  EXPECT_EQ(r.frames(),
            (Frames{"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 07", "00 00 00 00 07"}));
  EXPECT_TRUE(m.OPT_RX_LSB.checked());
  EXPECT_FALSE(m.OPT_RX_FM.checked());
  EXPECT_EQ(st.aqs_on, "OFF");
  EXPECT_EQ(st.rx_mode, "LSB");
}

TEST_F(Modes, IllegalReceiveWordIsReportedAndFallsBackToFm) {
  preselect_rx("USB");
  st.rx_mode = "usb";
  send_rx_mode(r.k);
  EXPECT_EQ(r.last_error(), "2026-12-22 10:30:00 Illegal Recieve mode: usb - Defaulting to FM");
  EXPECT_EQ(st.rx_mode, "FM");
  EXPECT_TRUE(m.OPT_RX_FM.checked());
  EXPECT_EQ(r.frames(), (Frames{"08 00 00 00 07", "08 00 00 00 07"}));
}

TEST_F(Modes, IllegalTransmitWordIsReportedAndFallsBackToFm) {
  st.tx_mode = "AM";
  send_tx_mode(r.k);
  EXPECT_EQ(r.last_error(),
            "2026-12-22 10:30:00 Illegal Full Duplex Transmit mode: AM - Defaulting to FM");
  EXPECT_EQ(st.tx_mode, "FM");
  EXPECT_EQ(r.frames(), (Frames{"08 00 00 00 27"}));
}

TEST_F(Modes, OperatorClickSendsOneFrameWithItsAqsSwitching) {
  m.OPT_RX_USB.click();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8C", "00 00 00 00 8B", "01 00 00 00 07"}));
  EXPECT_EQ(st.rx_mode, "USB");
  m.opt_tx_cw_n.click();
  EXPECT_EQ(r.frames().back(), "82 00 00 00 27");
  EXPECT_EQ(st.tx_mode, "CWN");
}

TEST_F(Modes, LsbHidesToneSquelchButKeepsTheRepeaterShift) {
  m.frm_ctcss.set_visible(true);
  m.frm_rpt_offset.set_visible(true);
  m.frm_aqs.set_visible(true);
  m.OPT_RX_LSB.click();
  EXPECT_FALSE(m.frm_ctcss.visible());
  EXPECT_TRUE(m.frm_rpt_offset.visible());
  EXPECT_FALSE(m.frm_aqs.visible());
  EXPECT_FALSE(m.frm_aqs_on_off.enabled());
  EXPECT_FALSE(m.cmd_aqs.enabled());
  EXPECT_FALSE(m.cmd_digital_squelch.enabled());
  EXPECT_FALSE(m.OPT_AFC_AUTO.visible());
  EXPECT_FALSE(m.OPT_AFC_AUTO.enabled());
}

TEST_F(Modes, FmOffersAqsOnlyWithToneSquelchOff) {
  m.OPT_RX_LSB.click();
  st.ctcss_mode = "ENCODE";
  m.OPT_RX_FM.click();
  EXPECT_TRUE(m.frm_aqs_on_off.visible());
  EXPECT_FALSE(m.frm_aqs_on_off.enabled());
  EXPECT_FALSE(m.cmd_aqs.enabled());
  EXPECT_TRUE(m.frm_ctcss.visible());
  EXPECT_TRUE(m.frm_rpt_offset.visible());
  EXPECT_TRUE(m.OPT_AFC_AUTO.visible());
  EXPECT_TRUE(m.OPT_AFC_AUTO.enabled());

  m.OPT_RX_LSB.click();
  st.ctcss_mode = "OFF";
  st.aqs_on = "ON";
  r.take_frames();
  m.OPT_RX_FM.click();
  EXPECT_TRUE(m.frm_aqs_on_off.enabled());
  EXPECT_TRUE(m.cmd_aqs.enabled());
  EXPECT_TRUE(m.cmd_digital_squelch.enabled());
  EXPECT_EQ(r.frames(), (Frames{"08 00 00 00 07"})) << "FM keeps the AQS state";
}

TEST_F(Modes, NarrowFmAlwaysSwitchesAqsOff) {
  st.aqs_on = "ON";
  m.frm_aqs.set_visible(true);
  m.opt_rx_fm_n.click();
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8C", "00 00 00 00 8B", "88 00 00 00 07"}));
  EXPECT_EQ(st.aqs_on, "OFF");
  EXPECT_FALSE(m.frm_aqs.visible());
  EXPECT_TRUE(m.frm_aqs_on_off.visible());
  EXPECT_TRUE(m.frm_ctcss.visible());
}

TEST_F(Modes, FmInFullDuplexHidesTheTerrestrialFrames) {
  m.OPT_RX_USB.click();
  st.full_duplex = "ON";
  for (auto* c : {&m.frm_ctcss, &m.frm_rpt_offset, &m.frm_aqs, &m.frm_aqs_on_off})
    c->set_visible(true);
  r.take_frames();
  m.OPT_RX_FM.click();
  EXPECT_FALSE(m.frm_ctcss.visible());
  EXPECT_FALSE(m.frm_rpt_offset.visible());
  EXPECT_FALSE(m.frm_aqs.visible());
  EXPECT_FALSE(m.frm_aqs_on_off.visible());
  EXPECT_EQ(r.frames(), (Frames{"08 00 00 00 17"}));
}

TEST_F(Modes, FmShowsTheAfcFrameUnlessARemoteSourceDrives) {
  m.frm_afc.set_visible(false);
  st.winorbit_level = "L2";
  send_rx_mode(r.k);
  EXPECT_FALSE(m.frm_afc.visible());
  st.winorbit_level = "L1";
  st.wisp_control = "ON";
  send_rx_mode(r.k);
  EXPECT_FALSE(m.frm_afc.visible());
  st.wisp_control = "OFF";
  send_rx_mode(r.k);
  EXPECT_TRUE(m.frm_afc.visible());
}

TEST_F(Modes, NarrowCwTransmitHidesToneSquelchAndShift) {
  m.frm_ctcss.set_visible(true);
  m.frm_rpt_offset.set_visible(true);
  m.opt_tx_usb.click();
  EXPECT_TRUE(m.frm_ctcss.visible());
  m.opt_tx_cw_n.click();
  EXPECT_FALSE(m.frm_ctcss.visible());
  EXPECT_FALSE(m.frm_rpt_offset.visible());
}

TEST_F(Modes, TransmitModeFrameShowsAndHides) {
  show_tx_mode(r.k);
  EXPECT_TRUE(m.frm_tx_mode.visible());
  EXPECT_TRUE(m.frm_tx_mode.enabled());
  hide_tx_mode(r.k);
  EXPECT_FALSE(m.frm_tx_mode.visible());
  EXPECT_FALSE(m.frm_tx_mode.enabled());
}

}  // namespace
}  // namespace kestrel::operating
