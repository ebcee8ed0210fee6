#include "features/ctcss.hpp"

#include <string>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/aqs_switch.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

namespace {

using ui::Control;
using ui::MainWindow;

namespace ft736 = radio::ft736;

// Used for a tone the radio does not know.
constexpr double fallback_tone_hz = 88.5;
static_assert(ft736::tone_code(fallback_tone_hz), "the fallback is one of the radio's tones");

struct Mode {
  const char* word;
  Control MainWindow::*button;
  std::uint8_t op;
};

constexpr Mode modes[] = {
    {"OFF", &MainWindow::opt_ctcss_off, ft736::op::ctcss_off},
    {"ENCODE", &MainWindow::opt_ctcss_enc, ft736::op::ctcss_encode},
    {"DECODE", &MainWindow::opt_ctcss_dec, ft736::op::ctcss_decode},
};
constexpr const Mode& mode_off = modes[0];

const Mode* find_mode(const std::string& word) {
  for (const Mode& m : modes)
    if (word == m.word) return &m;
  return nullptr;
}

// The AQS switch and its digital squelch cannot be used while a tone is in use.
void lock_aqs_controls(app::Kestrel& k) {
  auto& m = k.frm_main;
  aqs_disable(k);
  m.frm_aqs_on_off.set_enabled(false);
  m.cmd_aqs.set_enabled(false);
  m.cmd_digital_squelch.set_enabled(false);
}

void tone_mode_clicked(app::Kestrel& k, const Mode& mode) {
  lock_aqs_controls(k);
  (k.frm_main.*mode.button).select();
  k.st.ctcss_mode = mode.word;
  send_ctcss_mode(k);
}

// The first click has already run; the dialog sends a tone only on its OK.
void tone_mode_double_clicked(app::Kestrel& k) {
  lock_aqs_controls(k);
  k.frm_ctcss_select.show();
}

void off_clicked(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.opt_ctcss_off.select();
  k.st.ctcss_mode = mode_off.word;
  send_ctcss_mode(k);
  if (k.st.full_duplex == "OFF" && (k.st.rx_mode == "FM" || k.st.rx_mode == "FMN")) {
    m.frm_aqs_on_off.set_enabled(true);
    m.cmd_aqs.set_enabled(true);
    m.cmd_digital_squelch.set_enabled(true);
  }
}

// The dialog's options are the radio's tones: each is captioned and picks its
// tone from the table, so the dialog cannot offer a tone the radio lacks.
void wire_tone_dialog(app::Kestrel& k) {
  auto& d = k.frm_ctcss_select;
  static_assert(decltype(d.Option)::size() == ft736::ctcss_tones.size(), "one option a tone");
  for (std::size_t i = 0; i < ft736::ctcss_tones.size(); ++i) {
    const ft736::Tone& tone = ft736::ctcss_tones[i];
    d.Option[i + 1].set_caption(ft736::tone_text(tone));
    d.Option[i + 1].on_click = [&k, &tone] { k.st.ctcss_tone_hz = tone.hz; };
  }
  d.cmd_ctcss_ok.on_click = [&k] {
    send_ctcss_tone(k);
    k.frm_ctcss_select.hide();
  };
  // The main window is shown already: it is raised over whatever covers it.
  d.cmd_ctcss_cancel.on_click = [&k] {
    k.frm_ctcss_select.hide();
    k.frm_main.bring_forward();
  };
}

}  // namespace

std::optional<std::uint8_t> ctcss_code(double tone_hz) { return ft736::tone_code(tone_hz); }

void send_ctcss_tone(app::Kestrel& k) {
  auto& st = k.st;
  if (st.ctcss_tone_hz == 0) {
    st.ctcss_mode = mode_off.word;
    send_ctcss_mode(k);
    return;
  }
  std::optional<std::uint8_t> code = ctcss_code(st.ctcss_tone_hz);
  if (!code) {
    app::message_box(k, "Invalid CTCSS frequency - selecting 88.5 hz");
    st.ctcss_tone_hz = fallback_tone_hz;
    code = ctcss_code(fallback_tone_hz);
  }
  k.frm_main.frm_ctcss.set_caption("PL " + app::shortest(st.ctcss_tone_hz));
  radio::send_frame(k, radio::frame(ft736::op::ctcss_tone, *code));
}

void send_ctcss_mode(app::Kestrel& k) {
  const Mode* mode = find_mode(k.st.ctcss_mode);
  if (!mode) {
    app::error_print_timed(k, "    Illegal CTCSS Mode - Disabling; CTCSS; \"");
    k.st.ctcss_mode = mode_off.word;
    mode = &mode_off;
  }
  // A button that was not selected runs its click action first, which sends the
  // same frame from its nested call (and, for encode and decode, AQS off).
  (k.frm_main.*mode->button).select();
  radio::send_frame(k, radio::frame(mode->op));
}

void wire_ctcss(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.opt_ctcss_off.on_click = [&k] { off_clicked(k); };
  for (const Mode* mode : {&modes[1], &modes[2]}) {
    Control& button = m.*mode->button;
    button.on_click = [&k, mode] { tone_mode_clicked(k, *mode); };
    button.on_double_click = [&k] { tone_mode_double_clicked(k); };
  }
  wire_tone_dialog(k);
}

}  // namespace kestrel::features
