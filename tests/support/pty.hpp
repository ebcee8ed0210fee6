// A pseudo-terminal the test opens itself: one standing in for the radio's
// line, or a stranger's terminal, whose bytes and line settings are checked.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

namespace kestrel::test {

// N of /dev/pts/N.
inline int pty_number(const std::string& path) {
  return std::atoi(path.c_str() + path.rfind('/') + 1);
}

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    if (const char* name = ::ptsname(master_)) path_ = name;
  }
  ~Pty() { close(); }
  Pty(Pty&& other) noexcept
      : master_(std::exchange(other.master_, -1)), path_(std::move(other.path_)) {}
  Pty& operator=(Pty&& other) noexcept {
    close();
    master_ = std::exchange(other.master_, -1);
    path_ = std::move(other.path_);
    return *this;
  }

  const std::string& path() const { return path_; }
  // N of /dev/pts/N; -1 when the terminal did not open.
  int number() const { return path_.empty() ? -1 : pty_number(path_); }
  // What was written to the terminal so far (and take it).
  std::string received() {
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    return got;
  }
  // The terminal's line settings (the master answers with its slave's).
  termios line() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }
  // The far end goes away, as the radio's side of its line does.
  void close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string path_;
};

inline bool same_line(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

}  // namespace kestrel::test
