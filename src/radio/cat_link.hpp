// The CAT link: every frame the program sends goes into one ordered transmit
// queue. Each leaves after the pacing pause the radio needs, timed by the event
// loop, so the window, the timers and every outside client are served while
// frames wait; the frames of one action stay together, because nothing else
// runs until an action has queued them all. S-meter polling stops while frames
// wait and starts afresh once the last has left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/kestrel.hpp"

namespace kestrel::radio {

using Frame = app::CatFrame;

constexpr Frame frame(std::uint8_t op, std::uint8_t p1 = 0, std::uint8_t p2 = 0,
                      std::uint8_t p3 = 0, std::uint8_t p4 = 0) {
  return Frame{p1, p2, p3, p4, op};
}

// Queues k.st.cat_frame.
void cat_send(app::Kestrel& k);
// Puts the frame into cat_frame and queues it.
void send_frame(app::Kestrel& k, const Frame& f);
// Queues bytes that are not a whole frame (the short AQS message commands),
// paced like a frame; `unwritten` is said if they cannot be written.
void send_bytes(app::Kestrel& k, const platform::Bytes& bytes, const std::string& unwritten);
// Queues one extra pacing pause, with no frame.
void cat_pace(app::Kestrel& k);
// S-meter polling stops while frames wait, and runs again on a quiet line
// while it is switched on; the polling timer is reached through the hooks.
void poll_pause(app::Kestrel& k);
void poll_resume(app::Kestrel& k);
// Queues five bytes with no pause in front: out at once when nothing waits.
void write_raw(app::Kestrel& k, const Frame& f);

void cat_on(app::Kestrel& k);
void cat_off(app::Kestrel& k);
// The program is ending: what is still queued is dropped and CAT off is the
// last frame; nothing is sent after it. `cat_was_on`: false when CAT on has
// not gone out, and then nothing goes out at all.
void cat_off_last(app::Kestrel& k, bool cat_was_on = true);
// Nothing is queued, no pause is running and the port has passed everything
// on to the line (or the end has given up on the line).
bool cat_idle(const app::Kestrel& k);
// At the end, a line that takes data, however slowly, is waited for until the
// end's frames are out; one that has stopped taking data is given this long
// more, then the program ends without them.
constexpr int end_drain_bound_ms = 1000;
// The program is ending and waits on a port whose line has stopped taking data.
bool end_held_by_stalled_line(const app::Kestrel& k);
// The end's frames have not left within the bound: what is lost is said, and
// the link counts as idle, so the program ends.
void give_up_the_end(app::Kestrel& k);
// The transmitter keyed or let go: the station's word for it and the transmit
// frame; what the window shows of it goes up through the hooks. The operator's
// keying, the digital squelch switched off first, is built on it above.
void send_ptt(app::Kestrel& k, bool keyed);
void query_squelch(app::Kestrel& k);
void query_smeter(app::Kestrel& k);

// For outside commands, answered once the frames they caused have left: the
// mark of the last item queued so far, and a call for when that item is out
// (at once when it already is).
std::uint64_t cat_mark(const app::Kestrel& k);
void when_sent(app::Kestrel& k, std::uint64_t mark, std::function<void()> done);

// While one lives, the frequency frames queued are one update from a tracking
// program: a later update replaces those still waiting.
class TrackerUpdate {
 public:
  explicit TrackerUpdate(app::Kestrel& k);
  ~TrackerUpdate();
  TrackerUpdate(const TrackerUpdate&) = delete;
  TrackerUpdate& operator=(const TrackerUpdate&) = delete;

 private:
  app::Kestrel& k_;
  std::uint64_t outer_;
};

// The operator chose another line (Setup, Comm Port): `device`, or port N's
// when it is empty. It is used at once, and the radio brought up to what the
// window shows, as after a replug; a line that does not open is said, and
// taken up once it is there, the one in use let go. False when the chosen
// line is not this program's to take (another KESTREL has it): that is said,
// and the line in use stays as it was.
bool change_line(app::Kestrel& k, const std::string& device, int port_number);

// The serial port's word that it has passed bytes on, has stalled, failed or
// is back.
void wire_cat_link(app::Kestrel& k);

}  // namespace kestrel::radio
