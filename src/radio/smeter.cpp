#include "radio/smeter.hpp"

#include <string>

#include "radio/cat_link.hpp"
#include "radio/link_health.hpp"
#include "radio/reply_splitter.hpp"

namespace kestrel::radio {

namespace {

constexpr double gauge_per_meter_unit = 1.3;

void smeter_reply(app::Kestrel& k, std::uint8_t v) {
  k.st.smeter_byte = v;
  // Kept current whether or not the diagnostic window shows: a client of the
  // Info topic reads it after each step, as it reads the busy value.
  k.frm_diagnostic.txt_meter_value.set_text(std::to_string(v));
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
  link_polling(k, false);
}

}  // namespace

void poll_tick(app::Kestrel& k) {
  // Polling asks only on a quiet line; the queue starts it again once empty.
  if (!cat_idle(k)) return;
  link_polled(k);
  query_squelch(k);
  query_smeter(k);
}

// One reply: a status reply is of the kind its last byte names, valued by its
// first; a 15-byte reply is an AQS message. False for a reply of no kind the
// radio sends.
bool handle_one_reply(app::Kestrel& k, const platform::Bytes& reply) {
  if (reply.size() == aqs_message_length) {
    if (k.st.aqs_on == "ON" && k.hooks.aqs_message) k.hooks.aqs_message(reply);
    return true;
  }
  const std::uint8_t kind = reply.back();
  const std::uint8_t value = reply.front();
  if (kind == reply_smeter)
    smeter_reply(k, value);
  else if (kind == reply_squelch)
    squelch_reply(k, value);
  else
    return false;
  return true;
}

void handle_reply(app::Kestrel& k) {
  platform::SerialPort& port = k.svc.serial;
  if (port.bytes_waiting() == 0) return;
  platform::Bytes block = port.read_all();
  platform::Bytes& pending = k.cat.received;
  pending.insert(pending.end(), block.begin(), block.end());
  std::size_t skipped = 0;
  bool understood = false, garbled = false;
  for (const platform::Bytes& reply : take_replies(pending, k.st.aqs_on == "ON", skipped))
    (handle_one_reply(k, reply) ? understood : garbled) = true;
  // A reply heard is the radio answering, whatever came with it.
  if (garbled || skipped > 0) link_garbled(k);
  if (understood) link_answered(k);
}

void apply_smeter_polling(app::Kestrel& k) {
  bool on = k.st.smeter_polling == "TRUE";
  show_polling(k, on);
  k.frm_main.menu_s_meter_logging.set_enabled(on);
  if (on)
    poll_resume(k);
  else
    poll_pause(k);
  link_polling(k, on);
}

void wire_smeter(app::Kestrel& k) {
  k.frm_main.Timer1.on_tick = [&k] { poll_tick(k); };
  k.svc.serial.on_receive = [&k] { handle_reply(k); };
  k.frm_main.menu_s_meter_enabled.on_click = [&k] { menu_enabled(k); };
  k.frm_main.menu_s_meter_disabled.on_click = [&k] { menu_disabled(k); };
}

}  // namespace kestrel::radio
