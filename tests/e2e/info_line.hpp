// Line clients of the real binary's servers that speak their protocols on the
// socket themselves, for bursts of transactions far faster than one tool
// process each: KESTREL's Info topic on the local DDE socket, and its rigctld
// port.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qt/local_dde.hpp"
#include "support/resources.hpp"

namespace kestrel::e2e {

// A stream socket carrying lines both ways, without blocking.
class LineSocket {
 public:
  LineSocket(const LineSocket&) = delete;
  LineSocket& operator=(const LineSocket&) = delete;
  ~LineSocket() { close(); }

  bool connected() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Writes the bytes whole, taking in the replies meanwhile so neither side's
  // buffer can fill up and stop the other. False when the connection broke.
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
      pollfd p{fd_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      if (p.revents & POLLIN) receive();
      if (fd_ < 0 || !(p.revents & POLLOUT)) continue;
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) close();
    }
    return fd_ >= 0;
  }
  // Reads until `count` replies (lines that answer a command) have come since
  // the connection opened, or ms pass.
  bool wait_replies(std::size_t count, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (replies_ < count && fd_ >= 0 && clock.elapsed() < ms) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) receive();
    }
    return replies_ >= count;
  }
  // Every line received so far, without its line feed.
  const std::vector<std::string>& lines() const { return lines_; }
  std::size_t replies() const { return replies_; }

 protected:
  // Connects to `addr` of the socket family `domain`. `data_prefix`: lines
  // starting so are the server's own news, no replies.
  template <class Address>
  LineSocket(int domain, const Address& addr, std::string data_prefix)
      : fd_(::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)),
        data_prefix_(std::move(data_prefix)) {
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
        errno != EINPROGRESS)
      close();
    // A connection still being made (TCP) is writable once it is up, or has failed.
    pollfd p{fd_, POLLOUT, 0};
    int error = 0;
    socklen_t len = sizeof error;
    if (fd_ >= 0 && (::poll(&p, 1, 5000) <= 0 ||
                     ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0))
      close();
  }
  int fd() const { return fd_; }

 private:
  void receive() {
    char buf[65536];
    ssize_t n;
    while (fd_ >= 0 && (n = ::recv(fd_, buf, sizeof buf, 0)) != 0) {
      if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) close();
        return;
      }
      partial_.append(buf, static_cast<std::size_t>(n));
      for (std::size_t lf; (lf = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back(partial_.substr(0, lf));
        partial_.erase(0, lf + 1);
        if (data_prefix_.empty() || !lines_.back().starts_with(data_prefix_)) ++replies_;
      }
    }
    if (fd_ >= 0) close();  // the server closed
  }

  int fd_ = -1;
  std::string data_prefix_;
  std::string partial_;
  std::vector<std::string> lines_;
  std::size_t replies_ = 0;
};

inline sockaddr_un unix_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

// KESTREL's Info topic, opened on connecting; DATA lines of hot links are no replies.
class InfoLine : public LineSocket {
 public:
  explicit InfoLine(const std::filesystem::path& runtime)
      : LineSocket(AF_UNIX, unix_address(runtime / "kestrel-dde" / "kestrel"), "DATA ") {
    send(qt::dde_wire::line({"CONNECT", "Info"}));
  }
  std::string poke_line(const std::string& item, const std::string& value) const {
    return qt::dde_wire::line({"POKE", item, value});
  }
  // The process at the other end of the socket.
  pid_t server_pid() const {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (fd() < 0 || ::getsockopt(fd(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
    return cred.pid;
  }
};

inline sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// A client of KESTREL's rigctld port on this machine; every line it gets is a reply.
class RigctlLine : public LineSocket {
 public:
  explicit RigctlLine(std::uint16_t port) : LineSocket(AF_INET, loopback(port), "") {}
};

}  // namespace kestrel::e2e
