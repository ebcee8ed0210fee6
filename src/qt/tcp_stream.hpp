// One accepted TCP connection on its own descriptor. Qt's QTcpSocket closes the
// whole connection as soon as the peer stops sending, so a client that sends
// its last command and shuts its side (`printf 'f\n' | socat - TCP:...`) would
// never see the answer. Here the end of the client's input is only a mark: the
// answers still go out, and the connection closes once they have left.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestrel::qt {

class TcpStream {
 public:
  explicit TcpStream(qintptr descriptor);
  ~TcpStream();
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Up to `most` bytes that have come; empty when none are waiting, or at the
  // end of the client's input, or when the connection broke (closed then).
  std::string read(std::size_t most);
  bool input_ended() const { return input_ended_; }
  bool is_open() const { return fd_ >= 0; }
  // Whether `on_input` is called when bytes (or the input's end) are waiting.
  // Off while the bytes held are still being worked through, so that the
  // client is held back by TCP rather than stored up.
  void watch_input(bool on);

  // Queued and sent as fast as the client takes it; a broken connection
  // closes at once.
  void write(std::string_view bytes);
  std::size_t unsent() const { return out_.size(); }
  // Closes once everything queued has left (at once when nothing is left).
  void close_when_sent();
  // Closes now.
  void abort();

  // What the owner is told from the event loop. A close that happens inside
  // one of the calls above is not told: the caller sees is_open().
  std::function<void()> on_input;
  // Closed while sending on its own: broken, or everything left after close_when_sent().
  std::function<void()> on_closed;

 private:
  // False once the stream has closed.
  bool send_some();
  void sent_more();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> reading_;
  std::unique_ptr<QSocketNotifier> writing_;
  std::string out_;
  bool input_ended_ = false;
  bool closing_ = false;
};

}  // namespace kestrel::qt
