#include "radio/modes.hpp"

#include "app/messages.hpp"
#include "radio/aqs_switch.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::radio {

namespace {

using ui::Control;
using ui::MainWindow;

struct Mode {
  const char* word;
  Control MainWindow::*rx_button;
  Control MainWindow::*tx_button;
  std::uint8_t code;
};

constexpr Mode modes[] = {
    {"FM", &MainWindow::OPT_RX_FM, &MainWindow::opt_tx_fm, 0x08},
    {"LSB", &MainWindow::OPT_RX_LSB, &MainWindow::opt_tx_lsb, 0x00},
    {"USB", &MainWindow::OPT_RX_USB, &MainWindow::opt_tx_usb, 0x01},
    {"CW", &MainWindow::OPT_RX_CW, &MainWindow::opt_tx_cw, 0x02},
    {"CWN", &MainWindow::opt_rx_cw_n, &MainWindow::opt_tx_cw_n, 0x82},
    {"FMN", &MainWindow::opt_rx_fm_n, &MainWindow::opt_tx_fm_n, 0x88},
};

constexpr std::uint8_t op_mode = 0x07;
constexpr std::uint8_t op_rx_mode_full_duplex = 0x17;
constexpr std::uint8_t op_tx_mode_full_duplex = 0x27;

const Mode* find_mode(const std::string& word) {
  for (const Mode& m : modes)
    if (word == m.word) return &m;
  return nullptr;
}

// A word outside the table is reported and replaced by FM, which is then sent.
const Mode& legal_mode(app::Kestrel& k, std::string& word, const std::string& what) {
  if (const Mode* m = find_mode(word)) return *m;
  app::error_print_timed(k, " Illegal " + what + " mode: " + word + " - Defaulting to FM");
  word = "FM";
  return modes[0];
}

bool is_fm(const std::string& word) { return word == "FM" || word == "FMN"; }

// Tone squelch, repeater shift and AQS work only in FM outside full duplex.
void rx_fm_controls(app::Kestrel& k, bool narrow) {
  auto& m = k.frm_main;
  if (narrow) {
    features::aqs_disable(k);
    m.frm_aqs.set_visible(false);
  }
  if (k.st.full_duplex == "ON") {
    m.frm_ctcss.set_visible(false);
    m.frm_rpt_offset.set_visible(false);
    m.frm_aqs.set_visible(false);
    m.frm_aqs_on_off.set_visible(false);
    return;
  }
  m.frm_ctcss.set_visible(true);
  m.frm_rpt_offset.set_visible(true);
  m.frm_aqs_on_off.set_visible(true);
  if (k.st.ctcss_mode == "OFF") {
    m.frm_aqs_on_off.set_enabled(true);
    m.cmd_aqs.set_enabled(true);
    m.cmd_digital_squelch.set_enabled(true);
  }
}

void rx_other_controls(app::Kestrel& k) {
  auto& m = k.frm_main;
  features::aqs_disable(k);
  m.frm_aqs.set_visible(false);
  m.frm_aqs_on_off.set_enabled(false);
  m.cmd_aqs.set_enabled(false);
  m.cmd_digital_squelch.set_enabled(false);
  m.frm_ctcss.set_visible(false);
}

void rx_mode_clicked(app::Kestrel& k, const Mode& mode) {
  (k.frm_main.*mode.rx_button).select();
  std::string word = mode.word;
  if (is_fm(word))
    rx_fm_controls(k, word == "FMN");
  else
    rx_other_controls(k);
  k.st.rx_mode = word;
  send_rx_mode(k);
}

void tx_mode_clicked(app::Kestrel& k, const Mode& mode) {
  (k.frm_main.*mode.tx_button).select();
  k.st.tx_mode = mode.word;
  if (k.st.tx_mode == "CWN") {
    k.frm_main.frm_ctcss.set_visible(false);
    k.frm_main.frm_rpt_offset.set_visible(false);
  }
  send_tx_mode(k);
}

}  // namespace

std::optional<std::uint8_t> mode_code(const std::string& word) {
  if (const Mode* m = find_mode(word)) return m->code;
  return std::nullopt;
}

void send_rx_mode(app::Kestrel& k) {
  auto& m = k.frm_main;
  std::uint8_t op = k.st.full_duplex == "ON" ? op_rx_mode_full_duplex : op_mode;
  const Mode& mode = legal_mode(k, k.st.rx_mode, "Recieve");
  // A button that was not selected runs its own click action, which sends the
  // same frame from its nested call first.
  (m.*mode.rx_button).select();
  if (is_fm(k.st.rx_mode)) {
    m.OPT_AFC_AUTO.set_visible(true);
    m.OPT_AFC_AUTO.set_enabled(true);
    if (k.st.winorbit_level != "L2" && k.st.wisp_control != "ON") m.frm_afc.set_visible(true);
    bool terrestrial = k.st.full_duplex != "ON";
    m.frm_rpt_offset.set_visible(terrestrial);
    m.frm_ctcss.set_visible(terrestrial);
  } else {
    m.OPT_AFC_AUTO.set_visible(false);
    m.OPT_AFC_AUTO.set_enabled(false);
    m.frm_ctcss.set_visible(false);
  }
  send_frame(k, frame(op, mode.code));
}

void send_tx_mode(app::Kestrel& k) {
  const Mode& mode = legal_mode(k, k.st.tx_mode, "Full Duplex Transmit");
  (k.frm_main.*mode.tx_button).select();
  send_frame(k, frame(op_tx_mode_full_duplex, mode.code));
  poll_resume(k);
}

void hide_tx_mode(app::Kestrel& k) {
  k.frm_main.frm_tx_mode.set_enabled(false);
  k.frm_main.frm_tx_mode.set_visible(false);
}

void show_tx_mode(app::Kestrel& k) {
  k.frm_main.frm_tx_mode.set_enabled(true);
  k.frm_main.frm_tx_mode.set_visible(true);
}

void wire_modes(app::Kestrel& k) {
  for (const Mode& mode : modes) {
    (k.frm_main.*mode.rx_button).on_click = [&k, &mode] { rx_mode_clicked(k, mode); };
    (k.frm_main.*mode.tx_button).on_click = [&k, &mode] { tx_mode_clicked(k, mode); };
  }
}

}  // namespace kestrel::radio
