// KESTREL as a rigctld: Hamlib's network protocol on a TCP port, so that
// Gpredict, WSJT-X, fldigi and every other Hamlib program can drive the radio
// through KESTREL ("Hamlib NET rigctl", radio model 2).
//
// Each line a client sends runs as one event of the dispatcher, through the
// operations the main window uses, and is answered once the frames it caused
// have left for the radio. A client's next line is taken only then, one line a
// turn of the event loop: a client that sends without waiting is held back by
// TCP (its unread lines stay in bounded buffers, none is dropped), while the
// window and every other client are served between its lines. Lines are
// bounded, and a client's bytes are only acted on once its line is complete: a
// command cut off by a disconnect, an overlong line or one that cannot be read
// changes nothing. A client that has finished sending still gets the answers to
// its lines before the connection closes. While the operator has a prompt open,
// clients wait.
//
// On loopback the server belongs to the account that runs KESTREL: a client
// opened by another account (root included, unless KESTREL runs as root) can
// tune the radio and key the transmitter, so its connection is closed before a
// byte of it is read, and the operator is told. Hamlib's rigctld serves every
// local account; `allow_all_local_users` does the same. On any other address
// the server cannot tell who is behind a connection: anyone who reaches it is
// served, and start_rigctld warns of that.
//
// Connections are counted per party, an account on loopback, a remote address
// otherwise: a party holds at most max_clients_per_party, and a new client
// takes the place of that party's own client that has been idle longest, so
// that nobody's churn closes another party's clients. Over all parties at most
// max_clients are connected; a new client then takes a place of the party
// holding the most. When the process runs out of descriptors the server stops
// accepting for a moment, says so once on the error window, and takes the
// waiting connections as soon as it can.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kestrel.hpp"
#include "links/rigctl_commands.hpp"
#include "links/rigctl_lines.hpp"
#include "platform/socket_owner.hpp"
#include "qt/tcp_stream.hpp"
#include "qt/view.hpp"

namespace kestrel::qt {

struct ListenAddress {
  QHostAddress host;
  quint16 port = 0;
};

// "[HOST:]PORT"; without a host, 127.0.0.1. A name is looked up; an IPv6
// address goes in brackets ("[::1]:4532"). Nothing, with the reason, otherwise.
std::optional<ListenAddress> parse_listen_address(const std::string& text, std::string& error);

// Hands each accepted connection's descriptor on, without a QTcpSocket.
class RawListener : public QTcpServer {
 public:
  std::function<void(qintptr)> on_connection;

 protected:
  void incomingConnection(qintptr descriptor) override { on_connection(descriptor); }
};

class RigctldServer : public QObject {
 public:
  static constexpr std::size_t max_line = links::rigctl::LineSplitter::max_line;
  // A client whose answers pile up unread beyond this is disconnected.
  static constexpr qint64 max_unread_answers = 64 * 1024;
  static constexpr int max_clients_per_party = 64;
  static constexpr int max_clients = 256;
  // How soon accepting is tried again after the process ran out of descriptors.
  static constexpr int accept_retry_ms = 100;

  RigctldServer(app::Kestrel& k, Dispatcher& dispatcher, bool allow_all_local_users = false);
  ~RigctldServer() override;
  RigctldServer(const RigctldServer&) = delete;
  RigctldServer& operator=(const RigctldServer&) = delete;

  bool listen(const ListenAddress& where, std::string& error);
  quint16 port() const { return server_.serverPort(); }
  int client_count() const { return static_cast<int>(clients_.size()); }

 private:
  struct Client {
    std::unique_ptr<TcpStream> stream;
    links::rigctl::Session session;
    links::rigctl::LineSplitter lines;
    bool busy = false;     // its commands are running
    bool gone = false;     // disconnected while busy: dropped once they end
    bool waiting = false;  // its last line's frames are still on their way
    std::uint64_t id = 0;
    qint64 last_active_ms = 0;  // when it last sent or was answered
    std::string party;          // "uid N" or the remote address
  };

  void accept(qintptr descriptor);
  // Whose connection it is; none when it is refused (the operator is told).
  std::optional<std::string> party_of(qintptr descriptor);
  void refuse(const std::string& who, const std::string& why);
  int clients_of(const std::string& party) const;
  // Makes room for one more client of `party`: its own client idle longest
  // goes, or when the server is full, one of the party holding the most.
  void make_room(const std::string& party);
  void close_longest_idle(const std::string& party);
  // The process is out of descriptors (or the like): accept again shortly.
  void accept_failed(QAbstractSocket::SocketError error);
  void resume_accepting();
  void read(Client& c);
  // Takes chunks until one whole line is run; false when nothing more is to be
  // done for the client this turn.
  bool take_line(Client& c);
  // Runs every command of one line; its answers go once its frames have left.
  void answer(Client& c, const std::string& line);
  // The answers of a line whose frames have left; then the next line, next turn.
  void finish_line(std::uint64_t id, const std::string& out, bool quit);
  Client* find(std::uint64_t id);
  void read_next_turn(std::uint64_t id);
  // False when the client's unread answers grew too many and it was cut off.
  bool send(Client& c, const std::string& bytes);
  void drop(Client& c);
  void read_later();

  app::Kestrel& k_;
  Dispatcher& dispatcher_;
  const bool allow_all_local_users_;
  bool loopback_ = true;
  RawListener server_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::uint64_t next_id_ = 1;
  QTimer retry_;
  QTimer accept_retry_;
  platform::PeerAccounts accounts_;
  QTimer forget_tables_;
  QElapsedTimer clock_;
  // When accepting last failed (-1: never); trouble after a quiet minute is said again.
  qint64 last_accept_error_ms_ = -1;
  // When each refused party was last said; said again after a quiet minute.
  std::map<std::string, qint64> last_refusal_ms_;
  static constexpr qint64 quiet_spell_ms = 60000;
};

// Starts the server for --rigctld: says on standard error where it listens;
// on the error window it warns when the address is reachable from other
// machines, or says why it cannot listen (null then).
std::unique_ptr<RigctldServer> start_rigctld(app::Kestrel& k, Dispatcher& dispatcher,
                                             const std::string& where,
                                             bool allow_all_local_users = false);

}  // namespace kestrel::qt
