#include "radio/modes.hpp"

#include "app/messages.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

namespace {

using ui::Control;
using ui::MainWindow;

// The radio's mode (word and code) and its receive and transmit buttons; the
// first is the one an illegal word falls back to.
struct Mode {
  ft736::Mode radio;
  Control MainWindow::*rx_button;
  Control MainWindow::*tx_button;
};

constexpr Mode modes[] = {
    {ft736::mode::fm, &MainWindow::OPT_RX_FM, &MainWindow::opt_tx_fm},
    {ft736::mode::lsb, &MainWindow::OPT_RX_LSB, &MainWindow::opt_tx_lsb},
    {ft736::mode::usb, &MainWindow::OPT_RX_USB, &MainWindow::opt_tx_usb},
    {ft736::mode::cw, &MainWindow::OPT_RX_CW, &MainWindow::opt_tx_cw},
    {ft736::mode::cwn, &MainWindow::opt_rx_cw_n, &MainWindow::opt_tx_cw_n},
    {ft736::mode::fmn, &MainWindow::opt_rx_fm_n, &MainWindow::opt_tx_fm_n},
};
static_assert(std::size(modes) == ft736::modes.size(), "a button pair for every mode");

const Mode* find_mode(const std::string& word) {
  for (const Mode& m : modes)
    if (word == m.radio.word) return &m;
  return nullptr;
}

// A word outside the table is reported and replaced by FM, which is then sent.
const Mode& legal_mode(app::Kestrel& k, std::string& word, const std::string& what) {
  if (const Mode* m = find_mode(word)) return *m;
  app::error_print_timed(k, " Illegal " + what + " mode: " + word + " - Defaulting to FM");
  word = modes[0].radio.word;
  return modes[0];
}

bool is_fm(const std::string& word) {
  return word == ft736::mode::fm.word || word == ft736::mode::fmn.word;
}

// Tone squelch, repeater shift and AQS work only in FM outside full duplex.
void rx_fm_controls(app::Kestrel& k, bool narrow) {
  auto& m = k.frm_main;
  if (narrow) {
    if (k.hooks.aqs_off) k.hooks.aqs_off();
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
  if (k.hooks.aqs_off) k.hooks.aqs_off();
  m.frm_aqs.set_visible(false);
  m.frm_aqs_on_off.set_enabled(false);
  m.cmd_aqs.set_enabled(false);
  m.cmd_digital_squelch.set_enabled(false);
  m.frm_ctcss.set_visible(false);
}

void rx_mode_clicked(app::Kestrel& k, const Mode& mode) {
  (k.frm_main.*mode.rx_button).select();
  std::string word(mode.radio.word);
  if (is_fm(word))
    rx_fm_controls(k, word == ft736::mode::fmn.word);
  else
    rx_other_controls(k);
  k.st.rx_mode = word;
  send_rx_mode(k);
}

void tx_mode_clicked(app::Kestrel& k, const Mode& mode) {
  (k.frm_main.*mode.tx_button).select();
  k.st.tx_mode = mode.radio.word;
  if (k.st.tx_mode == ft736::mode::cwn.word) {
    k.frm_main.frm_ctcss.set_visible(false);
    k.frm_main.frm_rpt_offset.set_visible(false);
  }
  send_tx_mode(k);
}

}  // namespace

std::optional<std::uint8_t> mode_code(const std::string& word) {
  if (const ft736::Mode* m = ft736::find_mode(word)) return m->code;
  return std::nullopt;
}

void send_rx_mode(app::Kestrel& k) {
  auto& m = k.frm_main;
  std::uint8_t op = k.st.full_duplex == "ON" ? ft736::op::full_duplex_rx_mode : ft736::op::mode;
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
  send_frame(k, frame(op, mode.radio.code));
}

void send_tx_mode(app::Kestrel& k) {
  const Mode& mode = legal_mode(k, k.st.tx_mode, "Full Duplex Transmit");
  (k.frm_main.*mode.tx_button).select();
  send_frame(k, frame(ft736::op::full_duplex_tx_mode, mode.radio.code));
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
