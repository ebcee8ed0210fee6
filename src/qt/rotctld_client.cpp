#include "qt/rotctld_client.hpp"

#include <cstdio>

#include "app/messages.hpp"

namespace kestrel::qt {

namespace {

// What the daemon may send before it is read: a peer that floods is slowed
// down by TCP rather than stored up here.
constexpr qint64 read_buffer = 64 * 1024;

std::string address_text(const HostPort& where) {
  const bool ipv6 = where.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + where.host + "]" : where.host) + ":" + std::to_string(where.port);
}

}  // namespace

RotctldClient::RotctldClient(app::Kestrel& k, Dispatcher& dispatcher, HostPort where,
                             std::string where_text)
    : k_(k), dispatcher_(dispatcher), where_(std::move(where)) {
  link_.where = std::move(where_text);
  socket_.setReadBufferSize(read_buffer);
  retry_.setSingleShot(true);
  retry_.setInterval(links::rotctl::retry_ms);
  answer_due_.setSingleShot(true);
  answer_due_.setInterval(answer_wait_ms);
  park_due_.setSingleShot(true);
  park_due_.setInterval(park_wait_ms);
  position_due_.setSingleShot(true);
  position_due_.setInterval(0);
  connect(&retry_, &QTimer::timeout, this, [this] { connect_now(); });
  connect(&answer_due_, &QTimer::timeout, this, [this] {
    as_event(
        [this] { on_trouble("no answer within " + std::to_string(answer_wait_ms / 1000) + " s"); });
  });
  // Its time is up: the end that waited on it is noticed after the event.
  connect(&park_due_, &QTimer::timeout, this, [this] { as_event([] {}); });
  connect(&position_due_, &QTimer::timeout, this,
          [this] { as_event([this] { send_position(); }); });
  connect(&socket_, &QTcpSocket::connected, this, [this] { as_event([this] { on_connected(); }); });
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { as_event([this] { on_read(); }); });
  connect(&socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    as_event([this] { on_trouble(socket_.errorString().toStdString()); });
  });
  connect(&socket_, &QTcpSocket::disconnected, this,
          [this] { as_event([this] { on_trouble("the connection was closed"); }); });

  // What the antenna data shows now goes out as soon as the connection is up.
  last_shown_ = k_.frm_diagnostic.lbl_antenna.text();
  if (std::optional<links::rotctl::Position> p = links::rotctl::position_of(last_shown_))
    links::rotctl::shown(link_, *p);
  connect_now();
}

RotctldClient::~RotctldClient() {
  // The program is ending: the socket goes without telling anyone.
  socket_.disconnect(this);
  socket_.abort();
}

void RotctldClient::after_event() {
  if (parking_) return;
  if (k_.ended) return park();
  const std::string& shown = k_.frm_diagnostic.lbl_antenna.text();
  if (shown == last_shown_) return;
  last_shown_ = shown;
  if (std::optional<links::rotctl::Position> p = links::rotctl::position_of(shown))
    links::rotctl::noted(link_, *p);
  if (!position_due_.isActive()) position_due_.start();
}

void RotctldClient::send_position() {
  if (!parking_) apply(links::rotctl::send_wanted(link_));
}

bool RotctldClient::may_end() const {
  return parking_ && (links::rotctl::settled(link_) || !park_due_.isActive());
}

void RotctldClient::connect_now() {
  answer_due_.start();
  socket_.connectToHost(QString::fromStdString(where_.host), static_cast<quint16>(where_.port));
}

void RotctldClient::on_connected() {
  answer_due_.stop();
  // One short command at a time: sent at once, not gathered up.
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  apply(links::rotctl::connected(link_));
}

void RotctldClient::on_read() {
  apply(links::rotctl::received(link_, socket_.readAll().toStdString()));
}

void RotctldClient::on_trouble(const std::string& why) {
  // One loss raises both an error and a disconnect; the first is taken.
  if (retry_.isActive()) return;
  retry_.start();
  answer_due_.stop();
  socket_.abort();
  apply(links::rotctl::lost(link_, why));
}

// The park position goes out whatever the antenna data shows; the rotator has
// a short while to take it before the program ends without it.
void RotctldClient::park() {
  parking_ = true;
  position_due_.stop();
  park_due_.start();
  apply(links::rotctl::shown(link_,
                             {k_.st.park_azimuth.as_number(), k_.st.park_elevation.as_number()}));
}

void RotctldClient::apply(const links::rotctl::Step& step) {
  if (!step.send.empty()) {
    socket_.write(step.send.data(), static_cast<qint64>(step.send.size()));
    socket_.flush();
    answer_due_.start();
  } else if (link_.connected && link_.awaiting == links::rotctl::Link::Awaiting::Nothing) {
    answer_due_.stop();
  }
  for (const std::string& line : step.say) app::tell_operator(k_, line);
}

void RotctldClient::as_event(const std::function<void()>& call) { dispatcher_.run(call); }

std::shared_ptr<RotctldClient> start_rotctld(app::Kestrel& k, Dispatcher& dispatcher,
                                             const std::string& where) {
  const std::optional<HostPort> address = split_host_port(where);
  if (!address) {
    dispatcher.run([&] {
      app::tell_operator(k, "the rotator at \"" + where +
                                "\" is not used: it needs [HOST:]PORT with a port from 1 to "
                                "65535");
    });
    return nullptr;
  }
  const std::string at = address_text(*address);
  auto client = std::make_shared<RotctldClient>(k, dispatcher, *address, at);
  std::weak_ptr<RotctldClient> weak = client;
  dispatcher.after_event = [weak, earlier = std::move(dispatcher.after_event)] {
    if (std::shared_ptr<RotctldClient> c = weak.lock()) c->after_event();
    if (earlier) earlier();
  };
  std::fprintf(stderr, "kestrel: antenna positions go to the rotctld at %s\n", at.c_str());
  std::fflush(stderr);
  return client;
}

}  // namespace kestrel::qt
