#include "radio/cat_link.hpp"

#include "app/messages.hpp"
#include "radio/ft736.hpp"
#include "radio/link_health.hpp"

namespace kestrel::radio {

namespace {

constexpr Frame cat_on_frame = frame(ft736::op::cat_on);
constexpr Frame cat_off_frame = frame(ft736::op::cat_off);
constexpr Frame ptt_on_frame = frame(ft736::op::ptt_on);
constexpr Frame ptt_off_frame = frame(ft736::op::ptt_off);

platform::Bytes bytes_of(const Frame& f) { return platform::Bytes(f.begin(), f.end()); }

// The port has bytes the line has not taken yet: nothing new goes to it, and
// no pause starts, until it has passed them all on.
bool port_holds_bytes(const app::Kestrel& k) { return k.svc.serial.bytes_to_write() > 0; }

void run_poll_timer(app::Kestrel& k, bool run) {
  if (k.hooks.poll_timer) k.hooks.poll_timer(run);
}

// What the transmitter is, as far as the frames handed to the port go.
void note_keying(app::Kestrel& k, const platform::Bytes& bytes) {
  if (bytes == bytes_of(ptt_on_frame)) k.cat.keyed_on_line = true;
  if (bytes == bytes_of(ptt_off_frame)) k.cat.keyed_on_line = false;
}

// A port that could not be opened, or that went away, drops its frames: say so
// once, not per frame, and once more when frames reach the port again. False
// when the bytes could not be written.
bool write_to_port(app::Kestrel& k, const platform::Bytes& bytes) {
  platform::SerialPort& port = k.svc.serial;
  if (port.is_open() && port.write(bytes)) {
    if (bytes == bytes_of(cat_on_frame)) k.cat.cat_on_written = true;
    note_keying(k, bytes);
    if (k.cat.drop_reported) app::tell_operator(k, "CAT frames reach " + port.device() + " again");
    k.cat.drop_reported = false;
    return true;
  }
  if (k.cat.drop_reported) return false;
  k.cat.drop_reported = true;
  app::tell_operator(
      k, "CAT frames are being dropped: the serial port " + port.device() + " is not open");
  return false;
}

// Which tracked frequency a frame of a tracker update sets, if any.
app::Tracked tracked_by(const platform::Bytes& f) {
  if (f.size() != ft736::frame_length) return app::Tracked::no;
  switch (f.back()) {
    case ft736::op::frequency:
    case ft736::op::full_duplex_rx_frequency:
      return app::Tracked::receive;
    case ft736::op::full_duplex_tx_frequency:
      return app::Tracked::transmit;
    default:
      return app::Tracked::no;
  }
}

app::TransmitItem item_of(platform::Bytes bytes, bool paced = true) {
  app::TransmitItem item;
  item.bytes = std::move(bytes);
  item.paced = paced;
  return item;
}

void pump(app::Kestrel& k);

void pause_over(app::Kestrel& k) {
  k.cat.pausing = false;
  pump(k);
}

// The front item is due once the port has passed on everything before it: a
// paced one first waits its pause, then goes to the port whole, and it has
// left once the port has passed all of it on to the line. Returns false while
// it waits for the port or for its pause.
bool send_front(app::Kestrel& k) {
  app::TransmitItem& front = k.cat.queue.front();
  if (!front.handed) {
    if (port_holds_bytes(k)) return false;
    if (front.paced && !front.pause_started) {
      front.pause_started = true;
      k.cat.pausing = true;
      k.svc.pacer.pause(k.st.cat_delay_count, [&k] { pause_over(k); });
      if (k.cat.pausing) return false;
    }
    front.handed = true;
    if (!front.bytes.empty() && !write_to_port(k, front.bytes) && !front.unwritten.empty())
      app::error_print_timed(k, " " + front.unwritten);
  }
  if (port_holds_bytes(k)) return false;
  k.cat.queue.pop_front();
  return true;
}

// Sends what is due. A pause that ends at once (no pacing) comes back here
// from inside the pacer, and the port's word that it has passed everything on
// comes here too; the loop then simply goes on.
void pump(app::Kestrel& k) {
  if (k.cat.pumping) return;
  k.cat.pumping = true;
  while (!k.cat.pausing && !k.cat.queue.empty())
    if (!send_front(k)) break;
  k.cat.pumping = false;
  poll_resume(k);
}

void enqueue(app::Kestrel& k, app::TransmitItem item) {
  if (k.cat.closed) return;
  poll_pause(k);
  if (k.cat.tracker_update != 0) {
    item.tracked = tracked_by(item.bytes);
    item.update = k.cat.tracker_update;
  }
  k.cat.queue.push(item);
  pump(k);
}

}  // namespace

void cat_send(app::Kestrel& k) { enqueue(k, item_of(bytes_of(k.st.cat_frame))); }

void send_bytes(app::Kestrel& k, const platform::Bytes& bytes, const std::string& unwritten) {
  app::TransmitItem item = item_of(bytes);
  item.unwritten = unwritten;
  enqueue(k, item);
}

void send_frame(app::Kestrel& k, const Frame& f) {
  k.st.cat_frame = f;
  cat_send(k);
}

void cat_pace(app::Kestrel& k) { enqueue(k, app::TransmitItem{}); }

void poll_pause(app::Kestrel& k) { run_poll_timer(k, false); }

// Only on a quiet line: with frames still to go, the last of them to leave
// starts the interval, so the first tick comes a full interval after it.
void poll_resume(app::Kestrel& k) {
  if (k.st.smeter_polling == "TRUE" && cat_idle(k)) run_poll_timer(k, true);
}

void write_raw(app::Kestrel& k, const Frame& f) {
  // Straight to the port, polling untouched; behind frames still waiting, so
  // it never splits an action's frames.
  if (cat_idle(k) && !k.cat.closed)
    write_to_port(k, bytes_of(f));
  else
    enqueue(k, item_of(bytes_of(f), false));
}

void cat_on(app::Kestrel& k) { send_frame(k, cat_on_frame); }

// Keyed by anyone (the operator's MOX, a rigctld client's T 1, the message
// sender): the model says so, or the last transmit frame handed to the port
// keyed and no transmit-off waits to follow it.
bool transmitter_keyed(const app::Kestrel& k) {
  return k.st.mox_on == "TRUE" ||
         (k.cat.keyed_on_line && !k.cat.queue.holds(bytes_of(ptt_off_frame)));
}

// A radio let go of while keyed would go on transmitting with nobody to unkey it.
void cat_off(app::Kestrel& k) {
  if (transmitter_keyed(k)) send_ptt(k, false);
  send_frame(k, cat_off_frame);
}

void cat_off_last(app::Kestrel& k, bool cat_was_on) {
  if (k.cat.closed) return;
  const bool pause_running = k.cat.pausing;
  k.cat.queue.drop_all();
  if (cat_was_on) {
    cat_off(k);
    // A pause already running follows the last frame that left, so it is the
    // pause the radio needs in front of the first frame of the end too.
    if (pause_running && !k.cat.queue.empty()) k.cat.queue.front().pause_started = true;
  }
  k.cat.closed = true;
}

bool cat_idle(const app::Kestrel& k) {
  if (k.cat.end_given_up) return true;
  return k.cat.queue.empty() && !k.cat.pausing && !port_holds_bytes(k);
}

bool end_held_by_stalled_line(const app::Kestrel& k) {
  return k.cat.closed && !k.cat.end_given_up && k.cat.line_stalled && port_holds_bytes(k);
}

void give_up_the_end(app::Kestrel& k) {
  if (!end_held_by_stalled_line(k)) return;
  const bool unkey_lost = k.cat.queue.holds(bytes_of(ptt_off_frame));
  k.cat.queue.drop_all();
  k.cat.end_given_up = true;
  const std::string bound = std::to_string(end_drain_bound_ms / 1000) + " s";
  app::tell_operator(k,
                     "The serial port " + k.svc.serial.device() +
                         ": the radio's line has stopped taking data, and " +
                         (unkey_lost ? "transmit off and CAT off did not get out within " + bound +
                                           ": the program ends without them, and the "
                                           "transmitter may still be keyed"
                                     : "CAT off did not get out within " + bound +
                                           ": the program ends without it, and the radio "
                                           "stays under CAT control"));
}

void send_ptt(app::Kestrel& k, bool keyed) {
  k.st.mox_on = keyed ? "TRUE" : "FALSE";
  if (k.hooks.show_keying) k.hooks.show_keying(keyed);
  send_frame(k, keyed ? ptt_on_frame : ptt_off_frame);
}

void query_squelch(app::Kestrel& k) { send_frame(k, frame(ft736::op::read_squelch)); }
void query_smeter(app::Kestrel& k) { send_frame(k, frame(ft736::op::read_smeter)); }

std::uint64_t cat_mark(const app::Kestrel& k) { return k.cat.queue.last_serial(); }

void when_sent(app::Kestrel& k, std::uint64_t mark, std::function<void()> done) {
  k.cat.queue.when_done(mark, std::move(done));
}

TrackerUpdate::TrackerUpdate(app::Kestrel& k) : k_(k), outer_(k.cat.tracker_update) {
  if (outer_ == 0) k_.cat.tracker_update = ++k_.cat.tracker_updates;
}

TrackerUpdate::~TrackerUpdate() { k_.cat.tracker_update = outer_; }

namespace {

// Said once when the line stops taking data and once when it takes data
// again: a line that drains slowly is waited for, it is not a line gone.
void say_line_stall(app::Kestrel& k, bool stalled) {
  if (stalled == k.cat.line_stalled) return;
  k.cat.line_stalled = stalled;
  const std::string port = "The serial port " + k.svc.serial.device() + ": ";
  app::tell_operator(k, stalled ? port +
                                      "the radio's line has stopped taking data; CAT frames "
                                      "wait until it takes them again"
                                : port + "the radio's line takes data again");
}

// The radio kept its settings, but not what was sent while the line was
// down (or before it was this line): CAT on first, then the program's view of
// the radio again.
void take_up_line(app::Kestrel& k, const std::string& how) {
  link_port_back(k);
  if (k.cat.closed) return;
  k.cat.drop_reported = false;
  app::tell_operator(k, "The serial port " + k.svc.serial.device() + how +
                            "; the radio is set to what the window shows");
  // Frames still waiting were meant for the line that went: CAT on must be
  // the first the radio hears, and the state they carried follows it anyway.
  k.cat.queue.give_up_waiting();
  cat_on(k);
  if (k.hooks.radio_restored) k.hooks.radio_restored();
}

}  // namespace

bool change_line(app::Kestrel& k, const std::string& device, int port_number) {
  if (k.cat.closed) return true;
  using Reopen = platform::SerialPort::Reopen;
  const std::string in_use = k.svc.serial.device();
  switch (k.svc.serial.reopen(device, port_number)) {
    case Reopen::open:
      take_up_line(k, " is open");
      return true;
    case Reopen::refused:
      app::tell_operator(k, "The serial port " + in_use + " stays in use: " + k.svc.serial.error());
      return false;
    case Reopen::awaited:
      break;
  }
  link_port_gone(k);
  k.cat.drop_reported = true;
  app::tell_operator(k, "Cannot open the serial port " + k.svc.serial.device() + ": " +
                            k.svc.serial.error() + "; it is taken up as soon as it is there" +
                            (in_use.empty() ? "" : ", and " + in_use + " is let go"));
  return true;
}

void wire_cat_link(app::Kestrel& k) {
  k.svc.serial.on_all_written = [&k] { pump(k); };
  k.svc.serial.on_stall = [&k](bool stalled) { say_line_stall(k, stalled); };
  k.svc.serial.on_failure = [&k](const std::string& reason) {
    link_port_gone(k);
    k.cat.line_stalled = false;
    if (!k.cat.drop_reported) {
      k.cat.drop_reported = true;
      app::tell_operator(k, "The serial port " + k.svc.serial.device() + " is gone (" + reason +
                                "); CAT frames are dropped until it is back, tried every " +
                                std::to_string(platform::SerialPort::reopen_interval_ms / 1000) +
                                " s");
    }
    // What the port held went with it; the frames behind it are dropped in turn.
    pump(k);
  };
  k.svc.serial.on_restored = [&k] { take_up_line(k, " is back"); };
  // Another device where the radio's was: the line stays down until the radio's own is back.
  k.svc.serial.on_refused = [&k](const std::string& text) { app::tell_operator(k, text); };
}

}  // namespace kestrel::radio
