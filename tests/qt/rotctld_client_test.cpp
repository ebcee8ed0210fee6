// The rotctld client over a real TCP socket in this process, the daemon stood
// in for by a server that records every byte: what goes on the wire, the end of
// the program waiting for the park position, and a daemon that stops answering.
#include "qt/rotctld_client.hpp"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

constexpr int wait_ms = 8000;

// dump_state of a rotator that turns from -180 to 180, in the extended form.
constexpr const char* half_each_way =
    "dump_state:\nrotctld Protocol Ver: 1\nRotor Model: 1\nMinimum Azimuth: -180.000000\n"
    "Maximum Azimuth: 180.000000\nMinimum Elevation: 0.000000\nMaximum Elevation: 90.000000\n"
    "done\nRPRT 0\n";

// A stand-in daemon: each connection's bytes, as they came, the newest last.
struct StandInRotctld {
  StandInRotctld() {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        const std::size_t n = connections.size();
        connections.push_back(s);
        received.emplace_back();
        QObject::connect(s, &QTcpSocket::readyRead,
                         [this, s, n] { received[n] += s->readAll().toStdString(); });
      }
    });
  }
  std::string port() const { return std::to_string(server.serverPort()); }
  // The newest connection has received exactly `bytes` (within wait_ms).
  bool has_received(const std::string& bytes, int ms = wait_ms) {
    return test::run_events_until([&] { return !received.empty() && received.back() == bytes; },
                                  ms);
  }
  void answer(const std::string& bytes) {
    connections.back()->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  QTcpServer server;
  std::vector<QTcpSocket*> connections;
  std::vector<std::string> received;
};

struct RotctldClientTest : ::testing::Test {
  void SetUp() override { test::ensure_qt_app(); }
  void show(const std::string& antenna_data) {
    dispatcher.run([&] { r.k.frm_diagnostic.lbl_antenna.set_text(antenna_data); });
  }
  bool said(const std::string& text) const {
    const auto& lines = r.k.frm_errors.txt_lines.items();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  test::Rig r;
  Dispatcher dispatcher;
  StandInRotctld daemon;
};

TEST_F(RotctldClientTest, PositionsGoOutInTheDaemonsTravelOneAtATime) {
  show(" 270| 10");
  auto client = start_rotctld(r.k, dispatcher, daemon.port());
  ASSERT_TRUE(client);
  ASSERT_TRUE(daemon.has_received("+\\dump_state\n"));
  daemon.answer(half_each_way);
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP -90.0 10.0\n"));
  // Unanswered yet: the next positions wait, and only the newest follows.
  show(" 280| 12");
  show(" 290| 14");
  show(" 300|-1");
  daemon.answer("RPRT 0\n");
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP -90.0 10.0\nP -70.0 14.0\n"));
  daemon.answer("RPRT 0\n");
  EXPECT_TRUE(r.k.frm_errors.txt_lines.items().empty());
}

// A tracker's azimuth and elevation come as two items, each its own event: the
// two that come in one turn of the event loop are one position and one command.
TEST_F(RotctldClientTest, AzimuthAndElevationOfOneTurnGoOutTogether) {
  show(" 10| 20");
  auto client = start_rotctld(r.k, dispatcher, daemon.port());
  ASSERT_TRUE(daemon.has_received("+\\dump_state\n"));
  daemon.answer(half_each_way);
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP 10.0 20.0\n"));
  // A refusal is said when the answer has been read: nothing is out after it.
  daemon.answer("RPRT -1\n");
  ASSERT_TRUE(
      test::run_events_until([&] { return said("azimuth 10.0, elevation 20.0"); }, wait_ms));
  show(" 15| 20");
  show(" 15| 25");
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP 10.0 20.0\nP 15.0 25.0\n"));
  daemon.answer("RPRT -1\n");
  ASSERT_TRUE(
      test::run_events_until([&] { return said("azimuth 15.0, elevation 25.0"); }, wait_ms));
  show(" 16| 25");
  EXPECT_TRUE(daemon.has_received("+\\dump_state\nP 10.0 20.0\nP 15.0 25.0\nP 16.0 25.0\n"))
      << "the next turn's position is a new one";
}

TEST_F(RotctldClientTest, TheEndWaitsForTheRotatorToTakeTheParkPosition) {
  r.k.st.park_azimuth = app::Variant::number(180);
  r.k.st.park_elevation = app::Variant::number(5);
  show(" 10| 20");
  auto client = start_rotctld(r.k, dispatcher, daemon.port());
  ASSERT_TRUE(daemon.has_received("+\\dump_state\n"));
  daemon.answer(half_each_way);
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP 10.0 20.0\n"));
  daemon.answer("RPRT 0\n");

  dispatcher.run([&] { r.k.ended = true; });
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP 10.0 20.0\nP 180.0 5.0\n"));
  EXPECT_FALSE(client->may_end()) << "its answer is still to come";
  daemon.answer("RPRT -1\n");
  ASSERT_TRUE(test::run_events_until([&] { return client->may_end(); }, wait_ms));
  EXPECT_TRUE(said("refused azimuth 180.0, elevation 5.0: Invalid parameter"));
}

TEST_F(RotctldClientTest, ADaemonThatStopsAnsweringIsLeftAndConnectedAgain) {
  show(" 10| 20");
  auto client = start_rotctld(r.k, dispatcher, daemon.port());
  ASSERT_TRUE(daemon.has_received("+\\dump_state\n"));
  // No answer: given up after its time, said once, then a new connection.
  const int given_up = RotctldClient::answer_wait_ms + links::rotctl::retry_ms + wait_ms;
  ASSERT_TRUE(test::run_events_until([&] { return daemon.connections.size() == 2; }, given_up));
  EXPECT_TRUE(said("cannot be reached (no answer within 10 s)"));
  ASSERT_TRUE(daemon.has_received("+\\dump_state\n"));
  daemon.answer("RPRT -4\n");
  ASSERT_TRUE(daemon.has_received("+\\dump_state\nP 10.0 20.0\n"));
  EXPECT_TRUE(said("is connected again"));
}

// A rotator that cannot be reached is the operator's to know: it is the
// status line's notice, not only a line on the error window.
TEST_F(RotctldClientTest, ARotatorThatCannotBeReachedIsSaidInTheStatusLine) {
  const std::string port = daemon.port();
  daemon.server.close();
  auto client = start_rotctld(r.k, dispatcher, port);
  ASSERT_TRUE(client);
  const std::string said = "the rotator at 127.0.0.1:" + port + " cannot be reached";
  EXPECT_TRUE(test::run_events_until(
      [&] { return r.k.frm_main.lbl_notice.caption().find(said) != std::string::npos; }, wait_ms))
      << r.k.frm_main.lbl_notice.caption();
}

}  // namespace
}  // namespace kestrel::qt
