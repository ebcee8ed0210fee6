/*
 * A write reaches the virtual radio at once, but its replies wait in queued_ until deliver() moves
 * them, one per call, to the buffer read_all() empties.
 */
#include "sim/sim_serial_port.hpp"

namespace kestrel::sim {

bool SimSerialPort::open(int) {
  open_ = true;
  return true;
}

bool SimSerialPort::write(const platform::Bytes& bytes) {
  if (!open_) return false;
  for (const Reply& r : radio_.receive(bytes)) queued_.push_back(r);
  // Each write is one command, and the program pauses before the next.
  radio_.line_idle();
  if (on_written) on_written();
  return true;
}

platform::Bytes SimSerialPort::read_all() {
  platform::Bytes out;
  out.swap(waiting_);
  return out;
}

bool SimSerialPort::deliver() {
  if (!queued_.empty()) {
    const Reply r = queued_.front();
    queued_.pop_front();
    // Appended behind unread bytes, so two deliveries without a read leave ten bytes in order.
    waiting_.insert(waiting_.end(), r.begin(), r.end());
    if (!waiting_.empty() && on_receive) on_receive();
  }
  return !queued_.empty();
}

}  // namespace kestrel::sim
