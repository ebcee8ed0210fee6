#include "qt/rigctld_server.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QHostInfo>
#include <algorithm>
#include <cstdio>
#include <map>

#include "app/messages.hpp"
#include "qt/host_port.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::qt {

namespace {

namespace rigctl = links::rigctl;

constexpr int read_retry_ms = 50;
constexpr qint64 read_chunk = 4096;

// The answer to a line too long to be a command.
std::string refusal() { return "RPRT -" + std::to_string(links::rigctl::protocol_error) + "\n"; }

std::string address_text(const QHostAddress& host, quint16 port) {
  const QString h = host.protocol() == QAbstractSocket::IPv6Protocol ? "[" + host.toString() + "]"
                                                                     : host.toString();
  return (h + ":" + QString::number(port)).toStdString();
}

// Tells the operator: the status line and the error window (kestrel echoes its
// lines on standard error after each event).
void tell(app::Kestrel& k, Dispatcher& dispatcher, const std::string& text) {
  dispatcher.run([&] { app::tell_operator(k, text); });
}

// Both ends of an accepted connection, and the peer's address as it is shown
// (an IPv4 client of an IPv6 listener by its IPv4 address).
struct Ends {
  platform::SocketEnd peer, ours;
  std::string peer_address;
};

std::optional<Ends> ends_of(qintptr descriptor) {
  sockaddr_storage peer{}, ours{};
  socklen_t peer_size = sizeof peer, our_size = sizeof ours;
  const int fd = static_cast<int>(descriptor);
  auto* peer_address = reinterpret_cast<sockaddr*>(&peer);
  auto* our_address = reinterpret_cast<sockaddr*>(&ours);
  if (::getpeername(fd, peer_address, &peer_size) != 0 ||
      ::getsockname(fd, our_address, &our_size) != 0)
    return std::nullopt;
  std::optional<platform::SocketEnd> p = platform::socket_end(peer_address);
  std::optional<platform::SocketEnd> o = platform::socket_end(our_address);
  if (!p || !o) return std::nullopt;
  QHostAddress host(peer_address);
  bool v4 = false;
  const quint32 as_v4 = host.toIPv4Address(&v4);
  if (v4) host = QHostAddress(as_v4);
  return Ends{*p, *o, host.toString().toStdString()};
}

}  // namespace

std::optional<ListenAddress> parse_listen_address(const std::string& text, std::string& error) {
  const std::optional<HostPort> split = split_host_port(text);
  if (!split) {
    error = "\"" + text + "\" has no port from 1 to 65535";
    return std::nullopt;
  }
  const std::string& host = split->host;
  ListenAddress where;
  where.port = static_cast<quint16>(split->port);
  if (where.host.setAddress(QString::fromStdString(host))) return where;
  const QHostInfo info = QHostInfo::fromName(QString::fromStdString(host));
  const QList<QHostAddress> found = info.addresses();
  if (found.isEmpty()) {
    error = "the host \"" + host + "\" is not known";
    return std::nullopt;
  }
  // A name that stands for both prefers its IPv4 address, as clients do.
  auto v4 = std::find_if(found.begin(), found.end(), [](const QHostAddress& a) {
    return a.protocol() == QAbstractSocket::IPv4Protocol;
  });
  where.host = v4 != found.end() ? *v4 : found.front();
  return where;
}

RigctldServer::RigctldServer(app::Kestrel& k, Dispatcher& dispatcher, bool allow_all_local_users)
    : k_(k), dispatcher_(dispatcher), allow_all_local_users_(allow_all_local_users) {
  server_.on_connection = [this](qintptr descriptor) { accept(descriptor); };
  retry_.setSingleShot(true);
  retry_.setInterval(read_retry_ms);
  connect(&retry_, &QTimer::timeout, this, [this] { read_later(); });
  connect(&server_, &QTcpServer::acceptError, this,
          [this](QAbstractSocket::SocketError e) { accept_failed(e); });
  accept_retry_.setSingleShot(true);
  accept_retry_.setInterval(accept_retry_ms);
  forget_tables_.setSingleShot(true);
  forget_tables_.setInterval(0);
  connect(&forget_tables_, &QTimer::timeout, this, [this] { accounts_.forget(); });
  connect(&accept_retry_, &QTimer::timeout, this, [this] { resume_accepting(); });
  clock_.start();
}

RigctldServer::~RigctldServer() {
  server_.close();
  // The program is ending: the connections go without telling the model.
  for (auto& c : clients_) c->stream->abort();
}

bool RigctldServer::listen(const ListenAddress& where, std::string& error) {
  loopback_ = where.host.isLoopback();
  if (server_.listen(where.host, where.port)) return true;
  error = server_.errorString().toStdString();
  return false;
}

void RigctldServer::accept(qintptr descriptor) {
  std::optional<std::string> party = party_of(descriptor);
  if (!party) {
    ::close(static_cast<int>(descriptor));
    return;
  }
  make_room(*party);
  auto stream = std::make_unique<TcpStream>(descriptor);
  // Every client that could have gone is busy: the stream closes as it goes.
  if (client_count() >= max_clients || clients_of(*party) >= max_clients_per_party) return;
  auto client = std::make_unique<Client>();
  client->stream = std::move(stream);
  client->party = *party;
  client->id = next_id_++;
  client->session.id = client->id;
  client->last_active_ms = clock_.elapsed();
  Client* c = client.get();
  clients_.push_back(std::move(client));
  c->stream->on_input = [this, c] { read(*c); };
  c->stream->on_closed = [this, c] { drop(*c); };
  dispatcher_.run([this] { rigctl::client_connected(k_); });
  // Bytes may have come with the connection.
  read(*c);
}

std::optional<std::string> RigctldServer::party_of(qintptr descriptor) {
  const std::optional<Ends> ends = ends_of(descriptor);
  if (!ends) return std::nullopt;  // gone already
  if (!loopback_) return ends->peer_address;
  const platform::PeerAccount account = accounts_.peer_account(ends->peer, ends->ours);
  // A copy of the socket tables, where they are read, serves the connections
  // taken in this turn only.
  if (!forget_tables_.isActive()) forget_tables_.start();
  if (account.kind != platform::PeerOwner::found) {
    // Closed before it could be looked up, or a connection the table does not show.
    if (allow_all_local_users_) return std::string("an account not known");
    refuse("an account not known",
           "a connection from " + ends->peer_address + " whose account cannot be told");
    return std::nullopt;
  }
  const std::string uid = "uid " + std::to_string(account.uid);
  if (allow_all_local_users_ || account.uid == ::geteuid()) return uid;
  refuse(uid, "a connection from another account (" + uid + ")");
  return std::nullopt;
}

void RigctldServer::refuse(const std::string& party, const std::string& what) {
  // Said once for a spell of them, however fast they come.
  const qint64 now = clock_.elapsed();
  auto [last, first] = last_refusal_ms_.try_emplace(party, now);
  const bool new_spell = first || now - last->second > quiet_spell_ms;
  last->second = now;
  if (!new_spell) return;
  tell(k_, dispatcher_,
       "the rigctld server closed " + what + " unread: only uid " + std::to_string(::geteuid()) +
           ", the account running KESTREL, may drive the radio "
           "(--rigctld-allow-all-local-users lets every local account in)");
}

int RigctldServer::clients_of(const std::string& party) const {
  return static_cast<int>(std::count_if(clients_.begin(), clients_.end(),
                                        [&](const auto& c) { return c->party == party; }));
}

void RigctldServer::make_room(const std::string& party) {
  if (clients_of(party) >= max_clients_per_party) return close_longest_idle(party);
  if (client_count() < max_clients) return;
  std::map<std::string, int> held;
  for (auto& c : clients_) ++held[c->party];
  auto most = std::max_element(held.begin(), held.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  close_longest_idle(most->first);
}

void RigctldServer::close_longest_idle(const std::string& party) {
  Client* idle = nullptr;
  for (auto& c : clients_)
    if (c->party == party && !c->busy && !c->gone &&
        (!idle || c->last_active_ms < idle->last_active_ms))
      idle = c.get();
  if (!idle) return;
  idle->stream->abort();
  drop(*idle);
}

void RigctldServer::accept_failed(QAbstractSocket::SocketError error) {
  // Qt has paused accepting; the connections wait in the backlog meanwhile.
  // Said once for a spell of trouble: Linux takes the descriptor before it
  // looks for a connection, so even an accept that finds none fails while the
  // process is short, and a success in between does not end the spell.
  const qint64 now = clock_.elapsed();
  const bool new_spell = last_accept_error_ms_ < 0 || now - last_accept_error_ms_ > quiet_spell_ms;
  last_accept_error_ms_ = now;
  if (new_spell) {
    const std::string why = error == QAbstractSocket::SocketResourceError
                                ? "the program has run out of file descriptors"
                                : server_.errorString().toStdString();
    tell(k_, dispatcher_,
         "the rigctld server cannot take a new connection (" + why +
             "); it takes them again as soon as it can");
  }
  if (!accept_retry_.isActive()) accept_retry_.start();
}

void RigctldServer::resume_accepting() {
  // Connections that waited meanwhile are taken at once.
  server_.resumeAccepting();
}

void RigctldServer::read(Client& c) {
  // Bytes that wait meanwhile stay with TCP: the client is held back.
  c.stream->watch_input(false);
  if (c.busy || c.gone || c.waiting) return;
  // A command must not run inside the operator's prompt: it waits until the
  // prompt is answered.
  // (A run without windows has no prompt that waits: --headless answers each at once.)
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
      QApplication::activeModalWidget()) {
    if (!retry_.isActive()) retry_.start();
    return;
  }
  // A connection that closes meanwhile only marks the client; it goes at the end.
  c.busy = true;
  while (!c.gone && !c.waiting && take_line(c)) {
  }
  c.busy = false;
  if (c.gone) drop(c);
}

bool RigctldServer::take_line(Client& c) {
  if (std::optional<rigctl::LineSplitter::Piece> piece = c.lines.next()) {
    if (piece->overlong) return send(c, refusal());
    answer(c, piece->text);
    return false;
  }
  const std::string bytes = c.stream->read(read_chunk);
  if (!c.stream->is_open()) {
    c.gone = true;
    return false;
  }
  if (!bytes.empty()) {
    c.lines.feed(bytes);
    c.last_active_ms = clock_.elapsed();
    return true;
  }
  // Every whole line has been answered: a client that has finished sending is
  // done with (a half-sent command at its end goes unrun).
  if (!c.stream->input_ended()) {
    c.stream->watch_input(true);
    return false;
  }
  c.stream->close_when_sent();
  if (!c.stream->is_open()) c.gone = true;
  return false;
}

bool RigctldServer::send(Client& c, const std::string& bytes) {
  c.stream->write(bytes);
  if (!c.stream->is_open()) {
    c.gone = true;
    return false;
  }
  if (c.stream->unsent() <= static_cast<std::size_t>(max_unread_answers)) return true;
  c.stream->abort();
  c.gone = true;
  return false;
}

void RigctldServer::answer(Client& c, const std::string& line) {
  std::string_view rest = line;
  auto out = std::make_shared<std::string>();
  c.waiting = true;
  const std::uint64_t id = c.id;
  const std::uint64_t before = radio::cat_mark(k_);
  while (!c.session.quit) {
    std::optional<rigctl::Request> request = rigctl::next_request(rest, c.session.vfo_mode);
    if (!request) break;
    dispatcher_.run(
        [&] { *out += rigctl::format(*request, rigctl::execute(k_, c.session, *request)); });
  }
  // A line that sent nothing (a read) is answered at once, whatever else waits
  // for the radio; at zero pacing the frames of a set are out already.
  const std::uint64_t mark = radio::cat_mark(k_) == before ? 0 : radio::cat_mark(k_);
  radio::when_sent(k_, mark,
                   [this, id, out, quit = c.session.quit] { finish_line(id, *out, quit); });
}

void RigctldServer::finish_line(std::uint64_t id, const std::string& out, bool quit) {
  Client* c = find(id);
  if (!c || c->gone) return;
  c->waiting = false;
  c->last_active_ms = clock_.elapsed();
  if (!send(*c, out)) {
    if (!c->busy) drop(*c);
    return;
  }
  if (quit) {
    c->stream->close_when_sent();
    if (!c->stream->is_open()) drop(*c);
    return;
  }
  read_next_turn(id);
}

RigctldServer::Client* RigctldServer::find(std::uint64_t id) {
  for (auto& c : clients_)
    if (c->id == id) return c.get();
  return nullptr;
}

// One line a turn: what else waits on the event loop (the window, other
// clients, the next frame) comes before this client's next line.
void RigctldServer::read_next_turn(std::uint64_t id) {
  QTimer::singleShot(0, this, [this, id] {
    if (Client* c = find(id)) read(*c);
  });
}

void RigctldServer::drop(Client& c) {
  c.gone = true;
  if (c.busy) return;
  auto it = std::find_if(clients_.begin(), clients_.end(),
                         [&c](const std::unique_ptr<Client>& p) { return p.get() == &c; });
  if (it == clients_.end()) return;
  std::unique_ptr<Client> client = std::move(*it);
  clients_.erase(it);
  client->stream->abort();
  const rigctl::Session session = client->session;
  dispatcher_.run([this, &session] { rigctl::client_disconnected(k_, session); });
  // A descriptor is free again.
  if (accept_retry_.isActive()) {
    accept_retry_.stop();
    resume_accepting();
  }
}

void RigctldServer::read_later() {
  std::vector<Client*> waiting;
  for (auto& c : clients_) waiting.push_back(c.get());
  for (Client* c : waiting)
    if (std::find_if(clients_.begin(), clients_.end(), [c](const std::unique_ptr<Client>& p) {
          return p.get() == c;
        }) != clients_.end())
      read(*c);
}

std::unique_ptr<RigctldServer> start_rigctld(app::Kestrel& k, Dispatcher& dispatcher,
                                             const std::string& where, bool allow_all_local_users) {
  std::string error;
  std::optional<ListenAddress> address = parse_listen_address(where, error);
  auto server = std::make_unique<RigctldServer>(k, dispatcher, allow_all_local_users);
  if (!address || !server->listen(*address, error)) {
    tell(k, dispatcher, "cannot start the rigctld server on " + where + ": " + error);
    return nullptr;
  }
  const std::string at = address_text(address->host, server->port());
  if (!address->host.isLoopback())
    tell(k, dispatcher,
         "warning: the rigctld server on " + at +
             " takes commands from anyone who can reach that address: any host can then "
             "tune the radio and key the transmitter, and who is behind a remote address "
             "cannot be told");
  else if (allow_all_local_users)
    tell(k, dispatcher,
         "warning: the rigctld server on " + at +
             " takes commands from every account on this machine: any of them can tune the "
             "radio and key the transmitter");
  std::fprintf(stderr, "kestrel: rigctld server listening on %s\n", at.c_str());
  std::fflush(stderr);
  return server;
}

}  // namespace kestrel::qt
