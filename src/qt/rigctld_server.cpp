#include "qt/rigctld_server.hpp"

#include <QApplication>
#include <QHostInfo>
#include <algorithm>
#include <cstdio>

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

RigctldServer::RigctldServer(app::Kestrel& k, Dispatcher& dispatcher)
    : k_(k), dispatcher_(dispatcher) {
  server_.on_connection = [this](qintptr descriptor) { accept(descriptor); };
  retry_.setSingleShot(true);
  retry_.setInterval(read_retry_ms);
  connect(&retry_, &QTimer::timeout, this, [this] { read_later(); });
  connect(&server_, &QTcpServer::acceptError, this,
          [this](QAbstractSocket::SocketError e) { accept_failed(e); });
  accept_retry_.setSingleShot(true);
  accept_retry_.setInterval(accept_retry_ms);
  connect(&accept_retry_, &QTimer::timeout, this, [this] { resume_accepting(); });
  clock_.start();
}

RigctldServer::~RigctldServer() {
  server_.close();
  // The program is ending: the connections go without telling the model.
  for (auto& c : clients_) c->stream->abort();
}

bool RigctldServer::listen(const ListenAddress& where, std::string& error) {
  if (server_.listen(where.host, where.port)) return true;
  error = server_.errorString().toStdString();
  return false;
}

void RigctldServer::accept(qintptr descriptor) {
  if (client_count() >= max_clients) close_longest_idle();
  auto stream = std::make_unique<TcpStream>(descriptor);
  if (client_count() >= max_clients) return;  // the stream closes as it goes
  auto client = std::make_unique<Client>();
  client->stream = std::move(stream);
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

void RigctldServer::close_longest_idle() {
  Client* idle = nullptr;
  for (auto& c : clients_)
    if (!c->busy && !c->gone && (!idle || c->last_active_ms < idle->last_active_ms)) idle = c.get();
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
                                             const std::string& where) {
  std::string error;
  std::optional<ListenAddress> address = parse_listen_address(where, error);
  auto server = std::make_unique<RigctldServer>(k, dispatcher);
  if (!address || !server->listen(*address, error)) {
    tell(k, dispatcher, "cannot start the rigctld server on " + where + ": " + error);
    return nullptr;
  }
  const std::string at = address_text(address->host, server->port());
  if (!address->host.isLoopback())
    tell(k, dispatcher,
         "warning: the rigctld server on " + at +
             " takes commands from anyone who can reach that address: any of them can "
             "tune the radio and key the transmitter");
  std::fprintf(stderr, "kestrel: rigctld server listening on %s\n", at.c_str());
  std::fflush(stderr);
  return server;
}

}  // namespace kestrel::qt
