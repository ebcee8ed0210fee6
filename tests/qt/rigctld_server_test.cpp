// The rigctld server over real TCP sockets in this process: clients' lines as
// dispatched events, their limits, and where it listens.
#include "qt/rigctld_server.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QDialog>
#include <QTcpSocket>

#include "qt/descriptors.hpp"
#include "qt/event_wait.hpp"
#include "support/free_port.hpp"
#include "support/on_two_metres.hpp"

namespace kestrel::qt {
namespace {

using test::Frames;

// An upper limit on each wait, in milliseconds. A wait that runs out gives false, which the tests
// check where it matters.
constexpr int wait_ms = 5000;

TEST(RigctldAddress, HostDefaultsToLoopbackAndNamesAreLookedUp) {
  // Made before any socket or name lookup here, since both need a Qt application object.
  test::ensure_qt_app();
  // A bare port such as 4532 means loopback, and an IPv6 host goes in brackets so that its own
  // colons are not taken for the one before the port. The accepted ports are 1 to 65535: both 0
  // and 65536 are refused, as is an empty port after the colon.
  struct Case {
    std::string text;
    std::string host;  // "" when refused
    quint16 port;
  } cases[] = {
      {"4532", "127.0.0.1", 4532},          {"0.0.0.0:4533", "0.0.0.0", 4533},
      {"[::1]:4532", "::1", 4532},          {"localhost:4532", "127.0.0.1", 4532},
      {"no-such-host.invalid:4532", "", 0}, {"127.0.0.1:0", "", 0},
      {"127.0.0.1:65536", "", 0},           {"127.0.0.1:", "", 0},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<ListenAddress> a = parse_listen_address(c.text, error);
    // A refusal must give no address and also a reason. The loop then moves on, because there is
    // no address to look into.
    if (c.host.empty()) {
      EXPECT_FALSE(a) << c.text;
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    ASSERT_TRUE(a) << c.text << ": " << error;
    EXPECT_EQ(a->host.toString().toStdString(), c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
  }
}

// A free port on the loopback interface, for a server to take.
using test::free_port;

class Peer {
 public:
  // From `from` when it is given (any of 127.0.0.0/8 is this machine).
  explicit Peer(quint16 port, const QHostAddress& from = {}) {
    if (!from.isNull()) socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
  bool connected() {
    return test::run_events_until([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                                  wait_ms);
  }
  void send(const std::string& bytes) {
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.flush();
  }
  // What came back once `lines` line ends have come (or the wait ran out).
  std::string answers(std::size_t lines) {
    test::run_events_until(
        [&] {
          received += socket.readAll().toStdString();
          return static_cast<std::size_t>(std::count(received.begin(), received.end(), '\n')) >=
                 lines;
        },
        wait_ms);
    std::string out;
    out.swap(received);
    return out;
  }
  QTcpSocket socket;
  std::string received;
};

struct RigctldSockets : test::OnTwoMetres {
  void SetUp() override {
    OnTwoMetres::SetUp();
    test::ensure_qt_app();
    std::string error;
    // Port 0 again: the system chooses, and peers ask server.port() for the number.
    ASSERT_TRUE(server.listen({QHostAddress::LocalHost, 0}, error)) << error;
  }
  std::unique_ptr<Peer> peer() {
    auto p = std::make_unique<Peer>(server.port());
    EXPECT_TRUE(p->connected());
    // The system can complete a connection before the server has accepted it, so the client's own
    // state is not enough: the program must have counted a client too. These are EXPECTs because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(test::run_events_until([&] { return st.rigctld_clients > 0; }, wait_ms));
    return p;
  }
  // Declared before the server, which is given a reference to it, and so destroyed after it.
  Dispatcher dispatcher;
  RigctldServer server{r.k, dispatcher};
};

TEST_F(RigctldSockets, EachClientHasItsOwnVfoModeAndTheFirstTakesControl) {
  auto a = peer();
  auto b = peer();
  EXPECT_EQ(st.rigctld_clients, 2);
  EXPECT_EQ(m.txt_status.caption(), "External");
  // Only the first client turns the VFO argument on. The second still gets 0 from chk_vfo and
  // sends a plain f, while the first must now name Main.
  a->send("\\set_vfo_opt 1\n");
  EXPECT_EQ(a->answers(1), "RPRT 0\n");
  b->send("f\n\\chk_vfo\n");
  EXPECT_EQ(b->answers(2), "144200000\n0\n");
  a->send("f Main\n+F Main 145500000\n");
  EXPECT_EQ(a->answers(3), "144200000\nset_freq: Main 145500000\nRPRT 0\n");
  // The frame holds the frequency in tens of hertz, two digits to a byte: 145500000 / 10 =
  // 14550000, sent as 14 55 00 00, followed by the command byte 01.
  EXPECT_EQ(r.frames(), (Frames{"14 55 00 00 01"}));
  a.reset();
  b.reset();
  // A closed socket is noticed only as events run, so the released control is checked after the
  // count has reached zero.
  ASSERT_TRUE(test::run_events_until([&] { return server.client_count() == 0; }, wait_ms));
  EXPECT_EQ(st.external_control, "OFF");
  EXPECT_EQ(m.txt_status.caption(), "");
}

TEST_F(RigctldSockets, OverlongLinesAreRefusedOnceAndTheNextLineIsAnswered) {
  auto p = peer();
  // One byte over the limit, so it is too long whatever is put before it.
  const std::string junk(RigctldServer::max_line + 1, 'x');
  p->send("F 1" + junk);
  EXPECT_EQ(p->answers(1), "RPRT -8\n") << "refused before its line end has come";
  // This is still the same line, now far longer, and its end. It must bring no second refusal, so
  // the only answer is the one to f.
  p->send(junk + junk + "\nf\n");
  EXPECT_EQ(p->answers(1), "144200000\n");
  // An overlong line that begins like a valid key command is refused whole. The transmitter stays
  // unkeyed, and get_dcd on the next line answers 0.
  p->send("T 1 " + junk + "\n\\get_dcd\n");
  EXPECT_EQ(p->answers(2), "RPRT -8\n0\n");
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(st.mox_on, "FALSE");
}

TEST_F(RigctldSockets, AHalfSentCommandGoesWithItsClient) {
  auto p = peer();
  // Two whole lines and a third without its end, hence two answers.
  p->send("F 145500000\nT 1\nF 14550");
  EXPECT_EQ(p->answers(2), "RPRT 0\nRPRT 0\n");
  // Gives the unfinished line time to reach the server before the connection is dropped.
  test::run_events_for(100);
  p->socket.abort();
  ASSERT_TRUE(test::run_events_until([&] { return server.client_count() == 0; }, wait_ms));
  // The half-sent frequency changes nothing; the key the client left goes with it.
  EXPECT_EQ(r.frames(), (Frames{"14 55 00 00 01", "00 00 00 00 08", "00 00 00 00 88"}));
  EXPECT_EQ(st.rx_freq_mhz, 145.5);
  EXPECT_EQ(st.mox_on, "FALSE");
  EXPECT_NE(r.last_error().find("the client that keyed the transmitter has gone"),
            std::string::npos)
      << r.last_error();
  EXPECT_EQ(st.external_control, "OFF");
}

TEST_F(RigctldSockets, AClientThatHasFinishedSendingGetsEveryAnswer) {
  // In the second case the semicolon before f asks for the extended form on one line, joined by
  // semicolons. The final m has no line end and gets no answer, although the client has finished
  // sending.
  struct Case {
    std::string sent, answers;
    Frames frames;
  } cases[] = {
      {"f\n", "144200000\n", {}},
      {"F 145500000;f\nm", "RPRT 0\nget_freq:;Frequency: 145500000;RPRT 0\n", {"14 55 00 00 01"}},
      // A one-shot key is answered, then unkeyed as its client goes.
      {"T 1\n", "RPRT 0\n", {"00 00 00 00 08", "00 00 00 00 88"}},
      {"1\n", "", {}},
  };
  for (const Case& c : cases) {
    // The rig is shared by all cases, so frames left from the one before are taken away first.
    r.take_frames();
    auto p = peer();
    p->send(c.sent);
    // Its sending side shut, as `printf 'f\n' | socat - TCP:...` does.
    ASSERT_EQ(::shutdown(static_cast<int>(p->socket.socketDescriptor()), SHUT_WR), 0);
    // The server closes the connection once its answers are out. They are read as they come, and
    // the wait ends on the disconnection, not on a number of lines.
    ASSERT_TRUE(test::run_events_until(
        [&] {
          p->received += p->socket.readAll().toStdString();
          return p->socket.state() == QAbstractSocket::UnconnectedState;
        },
        wait_ms))
        << c.sent;
    // Picks up bytes that were still buffered when the connection closed.
    p->received += p->socket.readAll().toStdString();
    // The answer to this command is long, so only its ending is checked and the empty text in the
    // table is not compared.
    if (c.sent == "1\n")
      EXPECT_TRUE(p->received.ends_with("Overall backend warnings: 0\nRPRT 0\n")) << p->received;
    else
      EXPECT_EQ(p->received, c.answers) << c.sent;
    // The unkeying frame 88 is sent as the client goes, so the frames are compared only after
    // that.
    ASSERT_TRUE(test::run_events_until([&] { return server.client_count() == 0; }, wait_ms));
    EXPECT_EQ(r.frames(), c.frames) << c.sent;
  }
}

TEST_F(RigctldSockets, CommandsWaitWhileTheOperatorAnswersAPrompt) {
  auto p = peer();
  QDialog prompt;
  prompt.setModal(true);
  prompt.show();
  ASSERT_TRUE(test::run_events_until([] { return QApplication::activeModalWidget(); }, wait_ms));
  p->send("F 145500000\n");
  // Long enough for the command to arrive and, if it were not held back, to be carried out.
  test::run_events_for(300);
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(p->received + p->socket.readAll().toStdString(), "");
  // Nothing is sent again: the waiting command runs once the prompt is gone.
  prompt.hide();
  EXPECT_EQ(p->answers(1), "RPRT 0\n");
  EXPECT_EQ(r.frames(), (Frames{"14 55 00 00 01"}));
}

TEST_F(RigctldSockets, QuitAnswersAndCloses) {
  auto p = peer();
  // The F after q is already on its way when the server quits, and must still not reach the radio.
  p->send("f\nq\nF 145500000\n");
  EXPECT_EQ(p->answers(2), "144200000\nRPRT 0\n");
  EXPECT_TRUE(test::run_events_until(
      [&] { return p->socket.state() == QAbstractSocket::UnconnectedState; }, wait_ms));
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(RigctldSockets, EveryCommandIsOneDispatchedEvent) {
  int events = 0;
  dispatcher.after_event = [&] { ++events; };
  auto p = peer();
  // Taken after connecting, so that events from the connection itself are left out.
  const int after_connect = events;
  // Three commands on one line make three events but four answer lines, as m gives both the mode
  // and the passband.
  p->send("f F 145500000 m\n");
  EXPECT_EQ(p->answers(4), "144200000\nRPRT 0\nFM\n12000\n");
  EXPECT_EQ(events - after_connect, 3);
}

TEST_F(RigctldSockets, AFullShareClosesTheClientIdleLongestToTakeANewOne) {
  std::vector<std::unique_ptr<Peer>> idle;
  for (int i = 0; i < RigctldServer::max_clients_per_party; ++i) idle.push_back(peer());
  ASSERT_TRUE(test::run_events_until(
      [&] { return server.client_count() == RigctldServer::max_clients_per_party; }, wait_ms));
  // The first client speaks, so the second is now the one idle longest.
  idle[0]->send("f\n");
  EXPECT_EQ(idle[0]->answers(1), "144200000\n");

  Peer newcomer(server.port());
  ASSERT_TRUE(newcomer.connected());
  newcomer.send("f\n");
  EXPECT_EQ(newcomer.answers(1), "144200000\n");
  EXPECT_TRUE(test::run_events_until(
      [&] { return idle[1]->socket.state() == QAbstractSocket::UnconnectedState; }, wait_ms));
  EXPECT_EQ(server.client_count(), RigctldServer::max_clients_per_party);
  idle[0]->send("f\n");
  EXPECT_EQ(idle[0]->answers(1), "144200000\n");
  for (std::size_t i = 2; i < idle.size(); ++i)
    EXPECT_EQ(idle[i]->socket.state(), QAbstractSocket::ConnectedState) << i;
}

// On an address other machines reach, each remote address is a party of its
// own: one address churning through connections closes only its own clients,
// and a full server makes room from the party holding the most.
TEST_F(RigctldSockets, OneAddressChurningClosesOnlyItsOwnClients) {
  RigctldServer open{r.k, dispatcher};
  std::string error;
  ASSERT_TRUE(open.listen({QHostAddress::AnyIPv4, 0}, error)) << error;
  auto from = [&](const char* address) {
    auto p = std::make_unique<Peer>(open.port(), QHostAddress(address));
    EXPECT_TRUE(p->connected()) << address;
    return p;
  };
  auto settled = [&](int clients) {
    return test::run_events_until([&] { return open.client_count() == clients; }, wait_ms);
  };
  auto poller = from("127.0.0.2");
  ASSERT_TRUE(settled(1));
  // Twice its share, each newer than the poller's last line.
  std::vector<std::unique_ptr<Peer>> churn;
  for (int i = 0; i < 2 * RigctldServer::max_clients_per_party; ++i)
    churn.push_back(from("127.0.0.3"));
  ASSERT_TRUE(settled(1 + RigctldServer::max_clients_per_party));
  poller->send("f\n");
  EXPECT_EQ(poller->answers(1), "144200000\n");
  EXPECT_TRUE(test::run_events_until(
      [&] { return churn.front()->socket.state() == QAbstractSocket::UnconnectedState; }, wait_ms));
  churn.back()->send("f\n");
  EXPECT_EQ(churn.back()->answers(1), "144200000\n");

  // Three more addresses fill the server: room is made from the largest party.
  for (const char* address : {"127.0.0.4", "127.0.0.5", "127.0.0.6"})
    for (int i = 0; i < RigctldServer::max_clients_per_party; ++i) churn.push_back(from(address));
  churn.back()->send("f\n");
  EXPECT_EQ(churn.back()->answers(1), "144200000\n");
  EXPECT_EQ(open.client_count(), RigctldServer::max_clients);
  poller->send("f\n");
  EXPECT_EQ(poller->answers(1), "144200000\n");
}

TEST_F(RigctldSockets, OutOfDescriptorsTheServerSaysSoOnceAndTakesTheClientWhenItCan) {
  if (test::sanitizers_need_descriptors)
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
  // Outlives the block below, so the same connection is still waiting when descriptors are free
  // again.
  std::optional<Peer> client;
  {
    test::DescriptorsUsedUp used_up(1);  // one left, for the client's own end
    ASSERT_TRUE(used_up.any_taken());
    client.emplace(server.port());
    ASSERT_TRUE(test::run_events_until(
        [&] { return r.last_error().find("cannot take a new connection") != std::string::npos; },
        wait_ms));
    // Several retries fail while the shortage lasts, so a message repeated at each would be
    // counted below.
    test::run_events_for(3 * RigctldServer::accept_retry_ms);
  }
  // The descriptors were given back at the end of the block, and the client is served without
  // connecting again.
  client->send("f\n");
  EXPECT_EQ(client->answers(1), "144200000\n");
  std::size_t said = 0;
  for (const auto& line : r.k.frm_errors.txt_lines.items())
    if (line.find("cannot take a new connection") != std::string::npos) ++said;
  EXPECT_EQ(said, 1u) << ::testing::PrintToString(r.k.frm_errors.txt_lines.items());
  EXPECT_EQ(server.client_count(), 1);
}

TEST(RigctldStart, WarnsWhenOtherMachinesCanReachItAndSaysWhyItCannotListen) {
  test::ensure_qt_app();
  test::Rig r;
  Dispatcher dispatcher;
  const std::string port = std::to_string(free_port());
  auto open = start_rigctld(r.k, dispatcher, "0.0.0.0:" + port);
  ASSERT_TRUE(open);
  EXPECT_NE(r.last_error().find("warning: the rigctld server on 0.0.0.0:" + port),
            std::string::npos)
      << r.last_error();
  EXPECT_NE(r.last_error().find("key the transmitter"), std::string::npos);

  // A second rig, so the warning above cannot be mistaken for one about loopback.
  test::Rig quiet;
  const std::string loopback = std::to_string(free_port());
  auto local = start_rigctld(quiet.k, dispatcher, loopback);
  ASSERT_TRUE(local);
  EXPECT_EQ(quiet.last_error(), "") << "loopback needs no warning";
  // The server in local still holds this port, which makes the second start fail.
  auto taken = start_rigctld(quiet.k, dispatcher, "127.0.0.1:" + loopback);
  EXPECT_FALSE(taken);
  EXPECT_NE(quiet.last_error().find("cannot start the rigctld server on 127.0.0.1:" + loopback),
            std::string::npos)
      << quiet.last_error();
}

}  // namespace
}  // namespace kestrel::qt
