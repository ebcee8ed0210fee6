#include "radio/smeter.hpp"

#include <string>

#include "radio/cat_link.hpp"

namespace kestrel::radio {

namespace {

constexpr std::uint8_t reply_smeter = 0xF7;
constexpr std::uint8_t reply_squelch = 0xE7;
// Received AQS messages are exactly this long.
constexpr std::size_t aqs_message_length = 15;
constexpr double gauge_per_meter_unit = 1.3;

void smeter_reply(app::Kestrel& k, std::uint8_t v) {
  k.st.smeter_byte = v;
  if (k.frm_diagnostic.visible()) k.frm_diagnostic.txt_meter_value.set_text(std::to_string(v));
  k.frm_main.Guage_s_meter.set_fvalue(gauge_per_meter_unit * v);
  if (k.hooks.smeter_reading) k.hooks.smeter_reading(v);
  if (k.hooks.disc_afc_correct) k.hooks.disc_afc_correct(v);
}

void squelch_reply(app::Kestrel& k, std::uint8_t v) {
  k.st.squelch_byte = v;
  bool busy = v > 0;
  k.frm_diagnostic.txt_busy_value.set_text(busy ? "1" : "0");
  k.frm_main.Guage_s_meter.set_back_colour(busy ? ui::colour::green
                                                : ui::colour::window_background);
  if (k.hooks.squelch_reading) k.hooks.squelch_reading(v);
}

void show_polling(app::Kestrel& k, bool on) {
  auto& m = k.frm_main;
  m.menu_s_meter_enabled.set_checked(on);
  m.menu_s_meter_disabled.set_checked(!on);
  m.frm_s_meter.set_enabled(on);
  m.Guage_s_meter.set_enabled(on);
  if (!on) m.Guage_s_meter.set_back_colour(ui::colour::light_grey);
}

void menu_enabled(app::Kestrel& k) {
  k.st.smeter_polling = "TRUE";
  apply_smeter_polling(k);
}

// Unlike start-up, switching polling off from the menu leaves the logging menu
// (and a running log) alone.
void menu_disabled(app::Kestrel& k) {
  k.frm_main.Guage_s_meter.set_fvalue(0);
  show_polling(k, false);
  poll_pause(k);
  k.st.smeter_polling = "FALSE";
}

}  // namespace

void poll_tick(app::Kestrel& k) {
  query_squelch(k);
  query_smeter(k);
}

void handle_reply(app::Kestrel& k) {
  platform::SerialPort& port = k.svc.serial;
  if (port.bytes_waiting() == 0) return;
  platform::Bytes block = port.read_all();
  if (block.empty()) return;
  // The radio's replies are never split: the whole block counts as one reply of
  // the kind its last byte names, valued by its first byte.
  std::uint8_t kind = block.back();
  std::uint8_t value = block.front();
  if (kind == reply_smeter)
    smeter_reply(k, value);
  else if (kind == reply_squelch)
    squelch_reply(k, value);
  if (k.st.aqs_on == "ON" && block.size() == aqs_message_length && k.hooks.aqs_message)
    k.hooks.aqs_message(block);
}

void apply_smeter_polling(app::Kestrel& k) {
  bool on = k.st.smeter_polling == "TRUE";
  show_polling(k, on);
  k.frm_main.menu_s_meter_logging.set_enabled(on);
  if (on)
    poll_resume(k);
  else
    poll_pause(k);
}

void wire_smeter(app::Kestrel& k) {
  k.frm_main.Timer1.on_tick = [&k] { poll_tick(k); };
  k.svc.serial.on_receive = [&k] { handle_reply(k); };
  k.frm_main.menu_s_meter_enabled.on_click = [&k] { menu_enabled(k); };
  k.frm_main.menu_s_meter_disabled.on_click = [&k] { menu_disabled(k); };
}

}  // namespace kestrel::radio
