#include "operating/keypad.hpp"

#include <algorithm>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "operating/memory_recall.hpp"
#include "operating/quick_tune.hpp"
#include "radio/frequency.hpp"
#include "storage/memory.hpp"

namespace kestrel::operating {

namespace {

constexpr char enter_key = 13;

bool full_duplex(const app::Kestrel& k) { return k.st.full_duplex == "ON"; }

// The comma is taken for a decimal separator only where the system's number
// format has no decimal point.
bool comma_locale(const app::Kestrel& k) { return k.svc.clock.decimal_separator() != '.'; }

// The label does not follow keypad_entry by itself, so whatever changes the entry calls this
// afterwards.
void show_entry(app::Kestrel& k) { k.frm_keypad.lbl_freq.set_caption(k.st.keypad_entry); }

// The entry as a number text with a period, ready to be read; a comma typed in a
// comma locale is its decimal separator.
std::string entry_in_mhz(const app::Kestrel& k) {
  std::string text = app::trim(k.st.keypad_entry);
  // "145,5" becomes "145.5" here. With a decimal point as the system's separator the comma stays,
  // and is_number judges the text as typed.
  if (comma_locale(k)) std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

void show_keypad_help(app::Kestrel& k) {
  if (full_duplex(k))
    k.frm_keypad.lbl_help.set_caption("Double Click on form to toggle from TX to RX mode");
  else
    app::show_help(k, "Enter desired frequency");
}

// Whoever held the status box, the keypad's "Keypad" goes when the keypad does.
void clear_status(app::Kestrel& k) { k.frm_main.txt_status.set_caption(""); }

}  // namespace

// A target other than "TX" counts as receive, both in this caption and in keypad_enter.
void keypad_set_target(app::Kestrel& k, const std::string& target) {
  k.st.keypad_target = target;
  k.frm_keypad.set_caption(target == "TX" ? keypad_tx_caption : keypad_rx_caption);
}

void keypad_show(app::Kestrel& k, const std::string& target) {
  keypad_set_target(k, target);
  k.frm_keypad.show();
}

// The form of the number is not checked here: a second point is appended like the first, and the
// whole entry is judged in keypad_enter.
void keypad_append(app::Kestrel& k, char c) {
  k.st.keypad_entry += c;
  show_entry(k);
}

void keypad_ce(app::Kestrel& k) {
  // Removing a character from an empty string is undefined behaviour.
  if (k.st.keypad_entry.empty()) return;
  k.st.keypad_entry.pop_back();
  show_entry(k);
}

void keypad_clear(app::Kestrel& k) {
  k.st.keypad_entry.clear();
  show_entry(k);
}

void keypad_key_press(app::Kestrel& k, char c) {
  if (c == enter_key) return keypad_enter(k);
  // Other characters are dropped without a message.
  if (c == '.' || (c >= '0' && c <= '9') || (c == ',' && comma_locale(k))) keypad_append(k, c);
}

void keypad_ask(app::Kestrel& k) {
  std::string answer = app::input_box(k, "Enter desired operating frequency");
  if (answer.empty()) return;
  // Replaces whatever was typed so far. The answer has not passed the filter for single keys, so
  // arbitrary text can reach keypad_enter.
  k.st.keypad_entry = answer;
  show_entry(k);
  keypad_enter(k);
}

void keypad_toggle_target(app::Kestrel& k) {
  if (!full_duplex(k)) return;
  keypad_set_target(k, k.st.keypad_target == "RX" ? "TX" : "RX");
}

void keypad_enter(app::Kestrel& k) {
  auto& st = k.st;
  if (st.keypad_entry.empty()) return;
  const std::string text = entry_in_mhz(k);
  if (!app::is_number(text)) {
    app::message_box(
        k, "\"" + st.keypad_entry + "\" is not a frequency in MHz. Nothing was sent to the radio.");
    return;
  }
  const double mhz = app::leading_number(text);
  const bool receive = st.keypad_target != "TX";
  // The entry stays for correction; the display and tuning stay on the radio's frequency.
  if (std::optional<std::string> why = radio::tuning_refusal(k, mhz, !receive)) {
    radio::tell_refusal(k, "Keypad: \"" + st.keypad_entry + "\"", *why);
    return;
  }
  k.frm_main.txt_status.set_caption("Keypad");
  k.frm_keypad.lbl_freq.set_caption("OK");
  if (!full_duplex(k) && receive) update_band_freq(k, text);
  if (receive)
    tune_receive(k, mhz);
  else
    tune_transmit(k, mhz);
  keypad_clear(k);
  k.svc.prompts.do_events();
}

void wire_keypad(app::Kestrel& k) {
  auto& w = k.frm_keypad;
  auto digits = w.digit_keys();
  // The position gives the digit, key 7 typing '7', so digit_keys() must list the keys from 0
  // upwards.
  for (std::size_t d = 0; d < digits.size(); ++d) {
    const char c = static_cast<char>('0' + d);
    // A quick second press of a key arrives as a double click; it types the key again.
    digits[d]->on_click = digits[d]->on_double_click = [&k, c] { keypad_append(k, c); };
  }
  w.txt_num_point.on_click = w.txt_num_point.on_double_click = [&k] { keypad_append(k, '.'); };
  w.cmd_ce.on_click = w.cmd_ce.on_double_click = [&k] { keypad_ce(k); };
  w.cmd_clear.on_click = [&k] { keypad_clear(k); };
  w.cmd_enter.on_click = [&k] { keypad_enter(k); };
  w.lbl_freq.on_double_click = [&k] { keypad_ask(k); };

  w.on_key_press = [&k](char c) { keypad_key_press(k, c); };
  w.on_double_click = [&k] { keypad_toggle_target(k); };
  w.on_mouse_move = [&k] { show_keypad_help(k); };
  // Copies the handler set just above, so it has to come after it. The help then also shows while
  // the mouse is over a key.
  for (ui::Control* c : w.controls()) c->on_mouse_move = w.on_mouse_move;
  w.on_lost_focus = [&k] { clear_status(k); };
  // Hides the window and keeps keypad_entry, so a half-typed frequency is still there when the
  // keypad is shown again.
  w.on_close = [&k] {
    clear_status(k);
    k.frm_keypad.hide();
  };

  auto& m = k.frm_main;
  m.options_show_keypad.on_click = [&k] { keypad_show(k, "RX"); };
  m.txt_recieve.on_double_click = [&k] { keypad_show(k, "RX"); };
  // keypad_show does not ask for full duplex; leave_full_duplex hides this box, which keeps "TX"
  // from being chosen here in terrestrial operation.
  m.txt_Transmit.on_double_click = [&k] { keypad_show(k, "TX"); };
}

}  // namespace kestrel::operating
