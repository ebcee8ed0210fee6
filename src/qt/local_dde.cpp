#include "qt/local_dde.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/dde_client_stream.hpp"
#include "platform/dde_server_conversation.hpp"

namespace kestrel::qt {

using platform::DdeCallback;
using platform::DdeReply;

namespace {

std::string describe_errno(int e) { return std::strerror(e); }

// A connected, non-blocking AF_UNIX stream socket, or -1 with errno set.
int connect_unix(const std::filesystem::path& path) {
  const std::string& p = path.native();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (p.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, p.data(), p.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// The user at the other end of a connected local socket.
std::optional<uid_t> peer_uid(qintptr fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return std::nullopt;
  return cred.uid;
}

std::string owner_text(uid_t uid) { return "uid " + std::to_string(uid); }

}  // namespace

std::filesystem::path dde_socket_dir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
    return std::filesystem::path(runtime) / "kestrel-dde";
  return std::filesystem::path("/tmp") / ("kestrel-dde-" + std::to_string(::geteuid()));
}

std::filesystem::path dde_socket_path(const std::filesystem::path& dir, std::string_view service) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : platform::dde_folded(service)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += hex[c >> 4];
      name += hex[c & 0x0F];
    }
  }
  return dir / name;
}

std::string prepare_socket_dir(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot make " + dir.string() + ": " + describe_errno(errno);
  // Opened without following a link, so the checks and the chmod apply to the
  // very directory the sockets will live in.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOTDIR || errno == ELOOP) return dir.string() + " is not a directory";
    return "cannot open " + dir.string() + ": " + describe_errno(errno);
  }
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = "cannot check " + dir.string() + ": " + describe_errno(errno);
  else if (st.st_uid != ::geteuid())
    why = "refusing " + dir.string() + ": it belongs to " + owner_text(st.st_uid);
  else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
    why = "cannot make " + dir.string() + " private: " + describe_errno(errno);
  ::close(fd);
  return why;
}

std::string claim_socket_path(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return "cannot check " + path.string() + ": " + describe_errno(errno);
  }
  if (st.st_uid != ::geteuid())
    return "refusing " + path.string() + ": it belongs to " + owner_text(st.st_uid);
  if (!S_ISSOCK(st.st_mode)) return "refusing " + path.string() + ": it is not a socket";
  int fd = connect_unix(path);
  if (fd >= 0) {
    ::close(fd);
    return path.string() + " is in use by another server";
  }
  if (errno == EAGAIN) return path.string() + " is in use by another server";
  if (errno != ECONNREFUSED) return "cannot check " + path.string() + ": " + describe_errno(errno);
  // Nobody listens: a server of ours ended without removing it.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return "cannot remove the stale " + path.string() + ": " + describe_errno(errno);
  return {};
}

// ---------------------------------------------------------------------------
// The client side: one socket per conversation.

namespace {

class LocalConversation : public platform::DdeConversation {
 public:
  LocalConversation(QLocalSocket* socket, std::string application, std::string topic,
                    DdeDeliver deliver)
      : socket_(socket),
        application_(std::move(application)),
        deliver_(std::move(deliver)),
        stream_(application_) {
    wires_ = {
        QObject::connect(socket_, &QLocalSocket::readyRead, socket_, [this] { read(); }),
        QObject::connect(socket_, &QLocalSocket::disconnected, socket_, [this] { peer_closed(); }),
        QObject::connect(socket_, &QLocalSocket::errorOccurred, socket_,
                         [this] {
                           if (socket_->state() == QLocalSocket::UnconnectedState) peer_closed();
                         }),
    };
    transact(Kind::Connect, topic, {}, {});
  }
  ~LocalConversation() override {
    *alive_ = false;
    shut();
  }

  void advise(const std::string& item, DdeCallback on_data) override {
    if (!open_) return;
    transact(Kind::Advise, item, {}, std::move(on_data));
  }
  void unadvise(const std::string& item) override {
    if (!open_) return;
    transact(Kind::Unadvise, item, {}, {});
  }
  void request(const std::string& item, DdeCallback on_reply) override {
    if (!open_) return fail_later(on_reply, lost_reason_);
    transact(Kind::Request, item, {}, std::move(on_reply));
  }
  void poke(const std::string& item, const std::string& value, DdeCallback on_done) override {
    if (!open_) return fail_later(on_done, lost_reason_);
    transact(Kind::Poke, item, value, std::move(on_done));
  }
  void close() override {
    if (!open_) return;
    open_ = false;
    stream_.abandon();
    shut();
  }
  bool is_open() const override { return open_; }

 private:
  using Kind = platform::DdeClientStream::Kind;

  // Into the program, through the deliverer. False when the call ended this
  // conversation's life (the program dropped it).
  bool call(const std::function<void()>& f) {
    std::shared_ptr<bool> alive = alive_;
    if (deliver_)
      deliver_(f);
    else
      f();
    return *alive;
  }
  bool answer(const DdeCallback& cb, const DdeReply& r) {
    if (!cb) return true;
    return call([&cb, &r] { cb(r); });
  }
  // A transaction that cannot start fails from the event loop, as any other
  // answer does, never inside the caller's own call. After close() nothing runs.
  void fail_later(DdeCallback cb, std::string reason) {
    if (!cb || reason.empty()) return;
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, [this, alive, cb, reason] {
      if (auto a = alive.lock(); a && *a && !lost_reason_.empty()) answer(cb, DdeReply{"", reason});
    });
  }

  void transact(Kind kind, const std::string& item, const std::string& value, DdeCallback cb) {
    std::optional<std::string> line = stream_.start(kind, item, value, cb);
    if (!line) {
      std::weak_ptr<bool> alive = alive_;
      std::string reason = "too long for one line: " +
                           std::string(platform::DdeClientStream::word(kind)) + " " + item;
      if (cb)
        QTimer::singleShot(0, [this, alive, cb, reason] {
          if (auto a = alive.lock(); a && *a && open_) answer(cb, DdeReply{"", reason});
        });
      return;
    }
    socket_->write(line->data(), static_cast<qint64>(line->size()));
    if (static_cast<std::size_t>(socket_->bytesToWrite()) > dde_wire::max_unsent) {
      // The server stopped reading; end the conversation from the event loop.
      std::weak_ptr<bool> alive = alive_;
      QTimer::singleShot(0, [this, alive] {
        if (auto a = alive.lock(); a && *a) lose(application_ + " is not reading");
      });
    }
  }

  // Handles every complete line. A callback may let events run (a dialog, the
  // program letting pending events through); a read that starts meanwhile leaves
  // the data to this one, so lines are handled once and in order.
  void read() {
    if (!open_ || reading_) return;
    std::shared_ptr<bool> alive = alive_;
    reading_ = true;
    for (;;) {
      QByteArray data = socket_->readAll();
      if (data.isEmpty()) break;
      stream_.received(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
      while (std::optional<platform::DdeClientStream::Step> step = stream_.next()) {
        if (!step->broken.empty()) {
          lose(step->broken);
          return;
        }
        if (!answer(step->callback, step->reply) || !open_) return;
      }
    }
    if (!*alive) return;
    reading_ = false;
    if (peer_gone_ && open_) lose(application_ + " closed the conversation");
  }

  void peer_closed() {
    if (!open_) return;
    if (reading_) {
      peer_gone_ = true;  // the read under way finishes the lines first
      return;
    }
    std::shared_ptr<bool> alive = alive_;
    read();  // a last reply may wait in the buffer, such as the reason for the close
    if (*alive && open_) lose(application_ + " closed the conversation");
  }

  // The server ended the conversation: requests and pokes still waiting fail,
  // hot links stop, on_closed runs. Always false, for the callers' returns.
  bool lose(const std::string& reason) {
    if (!open_) return false;
    open_ = false;
    lost_reason_ = reason;
    shut();
    for (const DdeCallback& waiting : stream_.abandon())
      if (!answer(waiting, DdeReply{"", reason})) return false;
    if (on_closed) {
      auto closed = on_closed;
      call([&closed, &reason] { closed(reason); });
    }
    return false;
  }

  void shut() {
    if (!socket_) return;
    for (auto& w : wires_) QObject::disconnect(w);
    socket_->flush();
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
  }

  QLocalSocket* socket_;
  std::vector<QMetaObject::Connection> wires_;
  std::string application_;
  DdeDeliver deliver_;
  platform::DdeClientStream stream_;
  bool open_ = true;
  bool reading_ = false, peer_gone_ = false;
  std::string lost_reason_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

LocalDdeClient::LocalDdeClient(std::filesystem::path dir, DdeDeliver deliver)
    : dir_(std::move(dir)), deliver_(std::move(deliver)) {}

std::unique_ptr<platform::DdeConversation> LocalDdeClient::connect(const std::string& application,
                                                                   const std::string& topic,
                                                                   std::string& error) {
  if (application.empty()) {
    error = "no application name";
    return nullptr;
  }
  if (dde_wire::line({"CONNECT", topic}).size() > dde_wire::max_line) {
    error = "topic name too long";
    return nullptr;
  }
  std::filesystem::path path = dde_socket_path(dir_, application);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    error = errno == ENOENT ? application + " is not running"
                            : "cannot reach " + application + ": " + describe_errno(errno);
    return nullptr;
  }
  if (st.st_uid != ::geteuid()) {
    error = "refusing " + path.string() + ": it belongs to " + owner_text(st.st_uid);
    return nullptr;
  }
  if (!S_ISSOCK(st.st_mode)) {
    error = "refusing " + path.string() + ": it is not a socket";
    return nullptr;
  }
  int fd = connect_unix(path);
  if (fd < 0) {
    if (errno == ECONNREFUSED || errno == ENOENT)
      error = application + " is not running";
    else if (errno == EAGAIN)
      error = application + " is busy";
    else
      error = "cannot reach " + application + ": " + describe_errno(errno);
    return nullptr;
  }
  std::optional<uid_t> uid = peer_uid(fd);
  if (!uid || *uid != ::geteuid()) {
    ::close(fd);
    error = "refusing " + application + ": its server is not ours";
    return nullptr;
  }
  auto* socket = new QLocalSocket;
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    ::close(fd);
    delete socket;
    error = "cannot reach " + application + ": the socket could not be set up";
    return nullptr;
  }
  return std::make_unique<LocalConversation>(socket, application, topic, deliver_);
}

// ---------------------------------------------------------------------------
// The server side: one listening socket per service, topics on it.

class LocalDdeServer::Service : public std::enable_shared_from_this<Service> {
 public:
  using Clock = std::chrono::steady_clock;
  // At most this many clients at once; a new one takes the place of the one idle longest.
  static constexpr std::size_t max_connections = LocalDdeServer::max_connections;

  Service(std::string name, std::filesystem::path path, DdeDeliver deliver,
          std::function<void(const std::string&)> on_trouble)
      : name_(std::move(name)),
        path_(std::move(path)),
        deliver_(std::move(deliver)),
        on_trouble_(std::move(on_trouble)) {}
  ~Service() { stop(); }

  bool listening() const { return listener_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  platform::DdeTopics topics;

  // Listens on its own socket rather than through QLocalServer: that one closes
  // itself and removes the socket when accept() fails once, and a process out
  // of descriptors would lose its service for the rest of the run.
  std::string start() {
    std::string why = claim_socket_path(path_);
    if (!why.empty()) return why;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path_.string().size() >= sizeof addr.sun_path) return path_.string() + " is too long";
    std::memcpy(addr.sun_path, path_.c_str(), path_.string().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return "cannot listen on " + path_.string() + ": " + describe_errno(errno);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, max_connections) != 0) {
      why = "cannot listen on " + path_.string() + ": " + describe_errno(errno);
      ::close(fd);
      return why;
    }
    struct stat st {};
    if (::chmod(path_.c_str(), 0600) != 0 || ::lstat(path_.c_str(), &st) != 0) {
      why = "cannot make " + path_.string() + " private: " + describe_errno(errno);
      ::close(fd);
      ::unlink(path_.c_str());
      return why;
    }
    inode_ = st.st_ino;
    listen_fd_ = fd;
    listener_ = new QSocketNotifier(fd, QSocketNotifier::Read);
    std::weak_ptr<Service> self = weak_from_this();
    QObject::connect(listener_, &QSocketNotifier::activated, listener_, [self] {
      if (auto s = self.lock()) s->accept();
    });
    retry_ = new QTimer;
    retry_->setSingleShot(true);
    retry_->setInterval(accept_retry_ms);
    QObject::connect(retry_, &QTimer::timeout, retry_, [self] {
      if (auto s = self.lock()) s->resume_accepting();
    });
    return {};
  }

  void stop() {
    auto all = connections_;
    for (auto& c : all) close_connection(*c);
    connections_.clear();
    if (!listener_) return;
    QObject::disconnect(listener_, nullptr, nullptr, nullptr);
    listener_->setEnabled(false);
    listener_->deleteLater();
    listener_ = nullptr;
    QObject::disconnect(retry_, nullptr, nullptr, nullptr);
    retry_->stop();
    retry_->deleteLater();
    retry_ = nullptr;
    ::close(listen_fd_);
    listen_fd_ = -1;
    // Remove the socket unless another server has taken the name meanwhile.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
  }

  void withdraw(const std::string& topic) {
    topics.erase(topic);
    auto all = connections_;
    for (auto& c : all)
      if (c->conversation.is_on(topic)) close_connection(*c);
    if (topics.empty()) stop();
  }

  void notify(const std::string& topic, const std::string& item, const std::string& value) {
    auto all = connections_;
    for (auto& c : all) {
      if (c->closed || !c->conversation.is_on(topic)) continue;
      c->conversation.notify(item, value);
      send_out(*c);
    }
  }

 private:
  // One client's socket and the conversation it carries.
  struct Connection {
    Connection(const platform::DdeTopics& topics, DdeDeliver deliver)
        : conversation(topics, std::move(deliver)) {}
    QLocalSocket* socket = nullptr;
    std::vector<QMetaObject::Connection> wires;
    platform::DdeServerConversation conversation;
    bool busy = false, closed = false, peer_gone = false;
    Clock::time_point last_active;  // when it last sent anything
  };

  void close_longest_idle() {
    std::shared_ptr<Connection> idle;
    for (auto& c : connections_)
      if (!c->busy && (!idle || c->last_active < idle->last_active)) idle = c;
    if (idle) close_connection(*idle);
  }

  void accept_failed(int error) {
    listener_->setEnabled(false);
    retry_->start();
    // Said once for a spell of trouble: Linux takes the descriptor before it
    // looks for a connection, so even an accept that finds none fails while
    // the process is short, and a success in between does not end the spell.
    const Clock::time_point now = Clock::now();
    const bool new_spell = !trouble_seen_ || now - last_trouble_ > quiet_spell;
    trouble_seen_ = true;
    last_trouble_ = now;
    if (new_spell && on_trouble_)
      ask([&] {
        on_trouble_("The DDE server " + name_ + " cannot take a new connection (" +
                    describe_errno(error) + "); it takes them again as soon as it can");
      });
  }

  void resume_accepting() {
    if (!listener_) return;
    retry_->stop();
    listener_->setEnabled(true);
    accept();
  }
  // Lines handled per pass of the event loop, so one client's burst does not
  // hold the UI while the others and the radio wait.
  static constexpr int lines_per_pass = 100;

  // Takes what waits on the listening socket. Out of descriptors, accepting
  // pauses for a moment (the clients wait in the backlog) and is tried again,
  // at once when one of ours closes.
  void accept() {
    while (listener_) {
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return accept_failed(errno);
      }
      std::optional<uid_t> uid = peer_uid(fd);
      if (!uid || *uid != ::geteuid()) {
        ::close(fd);
        continue;
      }
      if (connections_.size() >= max_connections) close_longest_idle();
      auto* socket = new QLocalSocket;
      if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        continue;
      }
      socket->setReadBufferSize(static_cast<qint64>(dde_wire::max_line));
      auto c = std::make_shared<Connection>(topics, deliver_);
      c->socket = socket;
      c->last_active = Clock::now();
      connections_.push_back(c);
      std::weak_ptr<Service> self = weak_from_this();
      std::weak_ptr<Connection> conn = c;
      auto pump_later = [self, conn] {
        auto s = self.lock();
        auto cc = conn.lock();
        if (s && cc) s->pump(cc);
      };
      c->wires = {
          QObject::connect(socket, &QLocalSocket::readyRead, socket, pump_later),
          QObject::connect(socket, &QLocalSocket::disconnected, socket,
                           [self, conn] {
                             auto s = self.lock();
                             auto cc = conn.lock();
                             if (!s || !cc) return;
                             cc->peer_gone = true;
                             s->pump(cc);
                           }),
      };
      c->conversation.on_settled = [self, conn] {
        auto s = self.lock();
        auto cc = conn.lock();
        if (s && cc && !cc->closed) s->answered_poke(cc);
      };
      if (socket->bytesAvailable() > 0) pump(c);
    }
  }

  // Carries out the complete lines received so far, topping the conversation
  // up from the socket as lines are used. Never more than max_line bytes are held.
  void pump(const std::shared_ptr<Connection>& c) {
    if (c->closed || c->busy) return;
    c->busy = true;
    c->last_active = Clock::now();
    std::shared_ptr<Service> keep = shared_from_this();
    int handled = 0;
    bool more = false;
    while (!c->closed && c->conversation.ready()) {
      if (!c->conversation.has_line()) top_up(*c);
      const bool carried_out = c->conversation.next();
      send_out(*c);
      if (!carried_out) break;
      if (++handled == lines_per_pass) {
        more = true;
        break;
      }
    }
    c->busy = false;
    if (c->closed) return;
    if (more) {
      pump_next_turn(c);
    } else if (c->peer_gone) {
      // Whatever the client finished sending was handled; a half line dies with it.
      close_connection(*c);
    }
  }

  void pump_next_turn(const std::shared_ptr<Connection>& c) {
    std::weak_ptr<Service> self = weak_from_this();
    std::weak_ptr<Connection> conn = c;
    QTimer::singleShot(0, c->socket, [self, conn] {
      auto s = self.lock();
      auto cc = conn.lock();
      if (s && cc) s->pump(cc);
    });
  }

  // A poke's answer is out once what it set in motion is done; the client's
  // next line is taken on the next turn, so a client poking without waiting
  // takes one line a turn and the others are served between.
  void answered_poke(const std::shared_ptr<Connection>& c) {
    send_out(*c);
    if (!c->closed) c->socket->flush();
    if (!c->busy) pump_next_turn(c);
  }

  void top_up(Connection& c) {
    while (c.socket->bytesAvailable() > 0) {
      const std::size_t room = c.conversation.room();
      if (room == 0) break;
      QByteArray chunk = c.socket->read(static_cast<qint64>(room));
      if (chunk.isEmpty()) break;
      c.conversation.received(
          std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    }
  }

  void ask(const std::function<void()>& f) {
    if (deliver_)
      deliver_(f);
    else
      f();
  }

  // Writes what the conversation has to say; ends the connection when the
  // conversation is over, or when the client does not read its replies (it is
  // dropped before it costs memory).
  void send_out(Connection& c) {
    const std::string out = c.conversation.take_output();
    if (!out.empty() && !c.closed && !c.peer_gone) {
      c.socket->write(out.data(), static_cast<qint64>(out.size()));
      if (static_cast<std::size_t>(c.socket->bytesToWrite()) > dde_wire::max_unsent)
        close_connection(c);
    }
    if (c.conversation.ended()) close_connection(c);
  }

  void close_connection(Connection& c) {
    if (c.closed) return;
    c.closed = true;
    c.conversation.close();
    for (auto& w : c.wires) QObject::disconnect(w);
    c.socket->flush();
    c.socket->abort();
    c.socket->deleteLater();
    std::erase_if(connections_, [&c](const auto& p) { return p.get() == &c; });
    // A descriptor is free again: a client waiting in the backlog comes in now.
    if (retry_ && retry_->isActive())
      QTimer::singleShot(0, retry_, [self = weak_from_this()] {
        if (auto s = self.lock()) s->resume_accepting();
      });
  }

  static constexpr int accept_retry_ms = 100;
  static constexpr auto quiet_spell = std::chrono::minutes(1);

  std::string name_;
  std::filesystem::path path_;
  DdeDeliver deliver_;
  std::function<void(const std::string&)> on_trouble_;
  int listen_fd_ = -1;
  QSocketNotifier* listener_ = nullptr;
  QTimer* retry_ = nullptr;
  bool trouble_seen_ = false;
  Clock::time_point last_trouble_;
  ino_t inode_ = 0;
  std::vector<std::shared_ptr<Connection>> connections_;
};

namespace {

class LocalPublication : public platform::DdePublication {
 public:
  LocalPublication(std::weak_ptr<LocalDdeServer::Service> service, std::string topic)
      : service_(std::move(service)), topic_(std::move(topic)) {}
  ~LocalPublication() override {
    if (auto s = service_.lock()) s->withdraw(topic_);
  }
  void notify(const std::string& item, const std::string& value) override {
    if (auto s = service_.lock()) s->notify(topic_, item, value);
  }

 private:
  std::weak_ptr<LocalDdeServer::Service> service_;
  std::string topic_;
};

}  // namespace

LocalDdeServer::LocalDdeServer(std::filesystem::path dir, DdeDeliver deliver)
    : dir_(std::move(dir)), deliver_(std::move(deliver)) {}

LocalDdeServer::~LocalDdeServer() {
  for (auto& [name, s] : services_) s->stop();
}

std::unique_ptr<platform::DdePublication> LocalDdeServer::serve(const std::string& service,
                                                                const std::string& topic,
                                                                platform::DdeProvider& provider,
                                                                std::string& error) {
  if (service.empty()) {
    error = "no service name";
    return nullptr;
  }
  std::shared_ptr<Service>& s = services_[platform::dde_folded(service)];
  if (!s)
    s = std::make_shared<Service>(service, dde_socket_path(dir_, service), deliver_, on_trouble);
  std::string key = platform::dde_folded(topic);
  if (s->topics.count(key)) {
    error = service + " already serves topic " + topic;
    return nullptr;
  }
  if (!s->listening()) {
    error = prepare_socket_dir(dir_);
    if (error.empty()) error = s->start();
    if (!error.empty()) return nullptr;
  }
  s->topics[key] = &provider;
  return std::make_unique<LocalPublication>(s, key);
}

std::filesystem::path LocalDdeServer::socket_of(std::string_view service) const {
  auto s = services_.find(platform::dde_folded(service));
  if (s == services_.end() || !s->second->listening()) return {};
  return s->second->path();
}

}  // namespace kestrel::qt
