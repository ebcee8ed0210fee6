// The CAT link's transmit queue: what is still to go to the radio, in order.
//
// An action's frames are queued together and leave one by one, each after the
// pacing pause the radio needs; an item has left once the serial port has
// passed all of it on to the line, not when it was handed over. Because an
// action runs to its end before any other event, the frames of one action stay
// together. A pause with no frame stands for an extra wait a feature asks for
// (the AQS load, a message send). Every item has a serial number, so an outside
// command can be answered once the frames it caused have left.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kestrel::app {

using CatFrame = std::array<std::uint8_t, 5>;

// A frequency a tracking program keeps moving. A newer value replaces the
// older one still waiting, so the radio is never more than one update behind.
enum class Tracked { no, receive, transmit };

struct TransmitItem {
  // The bytes to write, P1 first: a frame of five, or the four of a short AQS
  // message command. None: a pause only.
  std::vector<std::uint8_t> bytes;
  bool paced = true;  // false: written without the pause in front
  Tracked tracked = Tracked::no;
  std::uint64_t update = 0;  // which tracker update it belongs to (tracked items)
  std::uint64_t serial = 0;
  bool pause_started = false;  // its pause is running or over
  bool handed = false;         // its bytes are with the port, which has not passed them all on
  // Said on the error window when these bytes cannot be written.
  std::string unwritten;
};

class TransmitQueue {
 public:
  // Adds an item and returns its serial. A tracked frame replaces the waiting
  // frame of the same tracked frequency from an earlier update, as long as
  // nothing but tracked frames has been queued since; it then keeps that
  // frame's place and serial. A frame already handed to the port is not waiting.
  std::uint64_t push(TransmitItem item);
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  TransmitItem& front() { return items_.front(); }
  // The front item has left (or was a pause that is over): runs the waiters
  // whose serial it reached.
  void pop_front();
  // Everything waiting is dropped, waiters included.
  void drop_all();
  // Everything waiting is given up (the line it was meant for went away); its
  // waiters run as if it had left, since the state it carried is sent afresh.
  void give_up_waiting();
  // An item with these bytes is still to leave (waiting, or with the port).
  bool holds(const std::vector<std::uint8_t>& bytes) const;

  // The serial of the last item queued so far (0 before any).
  std::uint64_t last_serial() const { return next_serial_ - 1; }
  // Runs `done` once the item with this serial has left; at once when it has.
  void when_done(std::uint64_t serial, std::function<void()> done);

 private:
  void run_waiters(std::uint64_t done_through);

  std::deque<TransmitItem> items_;
  std::uint64_t next_serial_ = 1;
  std::uint64_t done_through_ = 0;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> waiters_;
};

}  // namespace kestrel::app
