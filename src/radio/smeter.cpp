#include "radio/smeter.hpp"

#include "radio/cat_link.hpp"
#include "radio/link_health.hpp"
#include "radio/reply_splitter.hpp"

namespace kestrel::radio {

namespace {

void smeter_reply(app::Kestrel& k, std::uint8_t v) {
  k.st.smeter_byte = v;
  if (k.hooks.show_smeter) k.hooks.show_smeter(v);
  if (k.hooks.smeter_reading) k.hooks.smeter_reading(v);
  if (k.hooks.disc_afc_correct) k.hooks.disc_afc_correct(v);
}

void squelch_reply(app::Kestrel& k, std::uint8_t v) {
  k.st.squelch_byte = v;
  if (k.hooks.show_squelch) k.hooks.show_squelch(v);
  if (k.hooks.squelch_reading) k.hooks.squelch_reading(v);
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

void apply_polling(app::Kestrel& k) {
  bool on = k.st.smeter_polling == "TRUE";
  if (on)
    poll_resume(k);
  else
    poll_pause(k);
  link_polling(k, on);
}

void wire_smeter(app::Kestrel& k) {
  k.svc.serial.on_receive = [&k] { handle_reply(k); };
}

}  // namespace kestrel::radio
