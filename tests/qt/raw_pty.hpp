// A pseudo-terminal standing in for the radio: whatever a program writes to
// the device at path() is read here as bytes, only when the test reads it, so
// a test can let the line fill up as a slow radio would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "support/platform_fakes.hpp"

namespace kestrel::test {

class RawPty {
 public:
  RawPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (!name) return;
    // Held open here too, so that the line stays up between the programs using it.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0) return;
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    path_ = name;
  }
  ~RawPty() {
    if (slave_ >= 0) ::close(slave_);
    close_radio_side();
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  const std::string& path() const { return path_; }
  // Every byte read so far.
  const platform::Bytes& bytes() const { return bytes_; }
  // Reads what has arrived; true when there was something.
  bool pump() {
    unsigned char buf[4096];
    bool any = false;
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) > 0) {
      bytes_.insert(bytes_.end(), buf, buf + n);
      any = true;
    }
    return any;
  }
  // Reads until nothing has come for a while.
  void settle(int quiet_ms = 250, int most_ms = 10000) {
    QElapsedTimer quiet, total;
    quiet.start();
    total.start();
    while (quiet.elapsed() < quiet_ms && total.elapsed() < most_ms) {
      if (pump()) quiet.restart();
      run_events_for(10);
    }
  }
  // The whole frames received since the last call, in hex.
  std::vector<std::string> take_frames() {
    std::vector<std::string> out;
    const std::size_t whole = bytes_.size() / 5 * 5;
    for (std::size_t i = 0; i < whole; i += 5)
      out.push_back(hex(platform::Bytes(bytes_.begin() + i, bytes_.begin() + i + 5)));
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(whole));
    return out;
  }
  // The radio answering.
  void reply(const std::string& hex_bytes) {
    const platform::Bytes b = unhex(hex_bytes);
    ASSERT_EQ(::write(master_, b.data(), b.size()), static_cast<ssize_t>(b.size()));
  }
  // The radio's side of the terminal goes away: the line hangs up.
  void close_radio_side() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
  platform::Bytes bytes_;
};

}  // namespace kestrel::test
