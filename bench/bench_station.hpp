// The station the benchmarks run: every slot wired as in the program, a port
// that keeps only the last frame (a long run must not grow a transcript) and no
// pacing pause, so that what is measured is the program's own work.
#pragma once

#include "app/kestrel.hpp"
#include "program/wiring.hpp"
#include "support/fakes.hpp"

namespace kestrel::bench {

class LastFrameSerial : public platform::SerialPort {
 public:
  bool open(int) override { return true; }
  Reopen reopen(const std::string&, int) override { return Reopen::open; }
  bool is_open() const override { return true; }
  std::string device() const override { return "bench"; }
  std::string error() const override { return {}; }
  bool write(const platform::Bytes& bytes) override {
    last = bytes;
    ++frames;
    return true;
  }
  std::size_t bytes_to_write() const override { return 0; }
  std::size_t bytes_waiting() const override { return incoming.size(); }
  platform::Bytes read_all() override {
    platform::Bytes out;
    out.swap(incoming);
    return out;
  }
  platform::Bytes last, incoming;
  std::uint64_t frames = 0;
};

struct Station : test::StationOn<LastFrameSerial> {
  Station() { program::wire_all(k); }
};

}  // namespace kestrel::bench
