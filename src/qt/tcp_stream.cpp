/*
 * Carries one TCP connection through Qt's event loop without blocking: input is read when the
 * owner asks, and output waits in out_ until the socket takes it. The write notifier is enabled
 * only while out_ holds bytes, because a socket with room would otherwise fire it endlessly. A
 * descriptor of -1 means closed, and abort() is the one way an open stream gets there.
 */
#include "qt/tcp_stream.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kestrel::qt {

namespace {

// The notifiers may be the ones whose signal is being delivered now: they go
// once it has been.
void retire(std::unique_ptr<QSocketNotifier>& notifier) {
  notifier->setEnabled(false);
  QObject::disconnect(notifier.get(), nullptr, nullptr, nullptr);
  notifier.release()->deleteLater();
}

}  // namespace

TcpStream::TcpStream(qintptr descriptor) : fd_(static_cast<int>(descriptor)) {
  // Never block the event loop on a slow or silent client.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  reading_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  writing_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write);
  writing_->setEnabled(false);
  QObject::connect(reading_.get(), &QSocketNotifier::activated, [this] {
    if (on_input) on_input();
  });
  QObject::connect(writing_.get(), &QSocketNotifier::activated, [this] { sent_more(); });
}

TcpStream::~TcpStream() { abort(); }

std::string TcpStream::read(std::size_t most) {
  if (fd_ < 0 || input_ended_) return {};
  std::string bytes(most, '\0');
  const ssize_t got = ::recv(fd_, bytes.data(), most, 0);
  if (got > 0) {
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  }
  // Nothing to read yet, or interrupted by a signal: neither is an end, so the stream stays open.
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return {};
  // The client has finished sending (0), or the connection broke.
  input_ended_ = true;
  // A socket at its end stays readable, and its notifier would fire on every turn of the loop.
  reading_->setEnabled(false);
  if (got < 0) abort();
  return {};
}

void TcpStream::watch_input(bool on) {
  if (fd_ >= 0) reading_->setEnabled(on && !input_ended_);
}

void TcpStream::write(std::string_view bytes) {
  if (fd_ < 0) return;
  out_.append(bytes);
  send_some();
}

bool TcpStream::send_some() {
  while (fd_ >= 0 && !out_.empty()) {
    // MSG_NOSIGNAL makes a vanished peer an error return; a SIGPIPE would by default end the
    // process.
    const ssize_t sent = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      abort();
      return false;
    }
    out_.erase(0, static_cast<std::size_t>(sent));
  }
  if (fd_ < 0) return false;
  writing_->setEnabled(!out_.empty());
  if (!out_.empty() || !closing_) return true;
  abort();
  return false;
}

void TcpStream::close_when_sent() {
  closing_ = true;
  send_some();
}

void TcpStream::sent_more() {
  if (!send_some() && on_closed) on_closed();
}

void TcpStream::abort() {
  if (fd_ < 0) return;
  // The notifiers are switched off before the descriptor closes, since its number can be reused at
  // once by another connection.
  retire(reading_);
  retire(writing_);
  ::close(fd_);
  fd_ = -1;
  out_.clear();
}

}  // namespace kestrel::qt
