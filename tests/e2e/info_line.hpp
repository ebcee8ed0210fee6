// A client of KESTREL's Info topic that speaks the local DDE line protocol on
// the socket itself, for bursts of transactions far faster than one
// kestrel-dde process each, and for telling which process serves the socket.
#pragma once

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

class InfoLine {
 public:
  // Connects to KESTREL's socket in `runtime` and opens the topic.
  explicit InfoLine(const std::filesystem::path& runtime) {
    const std::filesystem::path path = runtime / "kestrel-dde" / "kestrel";
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close();
      return;
    }
    send(qt::dde_wire::line({"CONNECT", "Info"}));
  }
  ~InfoLine() { close(); }
  InfoLine(const InfoLine&) = delete;
  InfoLine& operator=(const InfoLine&) = delete;

  bool connected() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // The process at the other end of the socket.
  pid_t server_pid() const {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (fd_ < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
    return cred.pid;
  }

  std::string poke_line(const std::string& item, const std::string& value) const {
    return qt::dde_wire::line({"POKE", item, value});
  }
  // Writes the bytes whole, taking in the replies meanwhile so neither side's
  // buffer can fill up and stop the other. False when the connection broke.
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
      pollfd p{fd_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      if (p.revents & POLLIN) receive();
      if (!(p.revents & POLLOUT)) continue;
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) close();
    }
    return fd_ >= 0;
  }
  // Reads until `count` reply lines (the ones that answer a transaction, not
  // DATA) have come since the connection opened, or ms pass.
  bool wait_replies(std::size_t count, int ms = 30000) {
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
        if (!lines_.back().starts_with("DATA ")) ++replies_;
      }
    }
    if (fd_ >= 0) close();  // the server closed
  }

  int fd_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  std::size_t replies_ = 0;
};

}  // namespace kestrel::e2e
