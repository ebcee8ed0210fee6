// A serial port inside the program with the virtual FT-736R on its far end.
// Frames written go to the radio; its replies do not appear during write(): a
// real radio answers later, after the current action, so each reply waits until
// the owner calls deliver() (from a timer), one reply per call, and only then
// raises the receive notification.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/services.hpp"
#include "sim/ft736.hpp"

namespace kestrel::sim {

class SimSerialPort : public platform::SerialPort {
 public:
  bool open(int port_number) override;
  // The virtual radio is the line whatever device is chosen.
  Reopen reopen(const std::string&, int port_number) override {
    return open(port_number) ? Reopen::open : Reopen::awaited;
  }
  bool is_open() const override { return open_; }
  std::string device() const override { return "simulated FT-736R"; }
  std::string error() const override { return {}; }
  // The radio takes every frame as it is written: nothing waits in this port.
  bool write(const platform::Bytes& bytes) override;
  std::size_t bytes_to_write() const override { return 0; }
  std::size_t bytes_waiting() const override { return waiting_.size(); }
  platform::Bytes read_all() override;
  void close() { open_ = false; }

  // Moves the oldest reply into the receive buffer and raises on_receive when 5
  // or more bytes wait. True when further replies are still on their way.
  bool deliver();
  bool replies_queued() const { return !queued_.empty(); }

  Ft736& radio() { return radio_; }
  const Ft736& radio() const { return radio_; }
  // Raised after each write, so the owner can schedule deliver().
  std::function<void()> on_written;

 private:
  Ft736 radio_;
  bool open_ = false;
  std::deque<Reply> queued_;
  platform::Bytes waiting_;
};

}  // namespace kestrel::sim
