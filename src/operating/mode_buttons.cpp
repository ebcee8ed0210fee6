#include "operating/mode_buttons.hpp"

#include <string>

#include "features/aqs_switch.hpp"
#include "radio/cat_link.hpp"
#include "radio/modes.hpp"

namespace kestrel::operating {

namespace {

namespace ft736 = radio::ft736;

// Every mode of the radio has its row.
const ModeButtons& buttons_of(const ft736::Mode& mode) {
  const ModeButtons* buttons = find_mode_buttons(mode.word);
  return buttons ? *buttons : mode_buttons[0];
}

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

void rx_mode_clicked(app::Kestrel& k, const ModeButtons& buttons) {
  (k.frm_main.*buttons.rx_button).select();
  std::string word(buttons.mode->word);
  if (radio::is_fm(word))
    rx_fm_controls(k, word == ft736::mode::fmn.word);
  else
    rx_other_controls(k);
  k.st.rx_mode = word;
  send_rx_mode(k);
}

void tx_mode_clicked(app::Kestrel& k, const ModeButtons& buttons) {
  (k.frm_main.*buttons.tx_button).select();
  k.st.tx_mode = buttons.mode->word;
  if (k.st.tx_mode == ft736::mode::cwn.word) {
    k.frm_main.frm_ctcss.set_visible(false);
    k.frm_main.frm_rpt_offset.set_visible(false);
  }
  send_tx_mode(k);
}

// The discriminator AFC, tone squelch and the repeater shift as the receive mode
// allows them.
void show_rx_mode_controls(app::Kestrel& k) {
  auto& m = k.frm_main;
  if (radio::is_fm(k.st.rx_mode)) {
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
}

}  // namespace

const ModeButtons* find_mode_buttons(std::string_view word) {
  for (const ModeButtons& b : mode_buttons)
    if (word == b.mode->word) return &b;
  return nullptr;
}

void send_rx_mode(app::Kestrel& k) {
  const ModeButtons& buttons = buttons_of(radio::legal_rx_mode(k));
  // A button that was not selected runs its own click action, which sends the
  // same frame from its nested call first.
  (k.frm_main.*buttons.rx_button).select();
  show_rx_mode_controls(k);
  radio::send_rx_mode_frame(k);
}

void send_tx_mode(app::Kestrel& k) {
  const ModeButtons& buttons = buttons_of(radio::legal_tx_mode(k));
  (k.frm_main.*buttons.tx_button).select();
  radio::send_tx_mode_frame(k);
  radio::poll_resume(k);
}

void hide_tx_mode(app::Kestrel& k) {
  k.frm_main.frm_tx_mode.set_enabled(false);
  k.frm_main.frm_tx_mode.set_visible(false);
}

void show_tx_mode(app::Kestrel& k) {
  k.frm_main.frm_tx_mode.set_enabled(true);
  k.frm_main.frm_tx_mode.set_visible(true);
}

void wire_mode_buttons(app::Kestrel& k) {
  for (const ModeButtons& buttons : mode_buttons) {
    (k.frm_main.*buttons.rx_button).on_click = [&k, &buttons] { rx_mode_clicked(k, buttons); };
    (k.frm_main.*buttons.tx_button).on_click = [&k, &buttons] { tx_mode_clicked(k, buttons); };
  }
}

}  // namespace kestrel::operating
