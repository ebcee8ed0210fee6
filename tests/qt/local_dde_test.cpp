// The local DDE transport over real sockets: two endpoints in this process,
// plus raw sockets that speak (or break) the line protocol by hand.
#include "qt/local_dde.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "qt/descriptors.hpp"
#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using platform::DdeReply;

// An upper limit only: a wait ends as soon as its condition holds, so passing tests seldom spend
// this long.
constexpr int wait_ms = 5000;

// The address starts zeroed and the copy stops one byte short of the array, so the path in it
// stays terminated.
sockaddr_un unix_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

// A socket file with nobody listening on it, as a server that died leaves it.
void leave_dead_socket(const std::filesystem::path& path) {
  // Binding creates the socket file and closing the descriptor does not remove it. As nothing ever
  // listened on it, a connection to it is refused.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr = unix_address(path);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
}

// A client written by hand, to send what a proper client never would.
struct RawClient {
  // The signal is connected after the connection is made, which loses nothing, because incoming
  // bytes are read only when the event loop runs. The handler holds a pointer to this object, so
  // it must stay where it was built; tests that need many of them keep them behind unique_ptr.
  explicit RawClient(const std::filesystem::path& path) {
    socket.connectToServer(QString::fromStdString(path.string()));
    QObject::connect(&socket, &QLocalSocket::readyRead, [this] {
      QByteArray b = socket.readAll();
      got.append(b.constData(), static_cast<std::size_t>(b.size()));
    });
  }
  // The flush hands the bytes to the socket at once, so a test need not run events before they
  // leave.
  void send(const std::string& bytes) {
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.flush();
  }
  // Searches everything received since construction, so text from an earlier answer matches too.
  // Clear got first when the same answer is expected again.
  bool wait_for(const std::string& text) {
    return test::run_events_until([&] { return got.find(text) != std::string::npos; }, wait_ms);
  }
  bool wait_closed() {
    return test::run_events_until([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                                  wait_ms);
  }
  QLocalSocket socket;
  std::string got;
};

// A server and a client in one process, both driven by the same event loop. Nothing travels until
// a test runs events, so a test can queue several calls and be sure that no answer comes in
// between. The helpers request and poke hide that wait, while tests about timing or order use the
// conversation directly.
class LocalDde : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_app();
    items.set("dopplerhertz", "0");
    items.set("satellitename", "AO-07");
    items.on_poke = [this](const std::string& item, const std::string& value) {
      pokes.push_back(item + "=" + value);
    };
  }
  std::filesystem::path dir() const { return tmp.path() / "dde"; }

  void serve() {
    std::string error;
    publication = server.serve("winorbit", "trackinginfo", items, error);
    ASSERT_TRUE(publication) << error;
    // The table pushes new values to hot links through this bare pointer. It has to be cleared
    // before the publication is destroyed, as the test of a server going away does.
    items.publication = publication.get();
  }
  std::unique_ptr<platform::DdeConversation> connect(const std::string& app = "winorbit",
                                                     const std::string& topic = "trackinginfo") {
    std::string error;
    // Success here means only that the service's socket took the connection. A topic the server
    // does not know still yields a conversation, which then closes with the reason.
    auto c = client.connect(app, topic, error);
    EXPECT_TRUE(c) << error;
    return c;
  }
  // Requests an item and waits for the answer.
  DdeReply request(platform::DdeConversation& c, const std::string& item) {
    std::optional<DdeReply> reply;
    c.request(item, [&](const DdeReply& r) { reply = r; });
    EXPECT_TRUE(test::run_events_until([&] { return reply.has_value(); }, wait_ms)) << item;
    // On a timeout this gives an error reply instead of reading an empty optional, so the caller's
    // own comparison fails as well.
    return reply.value_or(DdeReply{"", "no answer"});
  }
  // Neither a server nor a client takes the path, and the path stays.
  void expect_refused(const std::filesystem::path& path, const std::string& reason) {
    std::string error;
    EXPECT_FALSE(server.serve("winorbit", "trackinginfo", items, error));
    EXPECT_EQ(error, reason);
    EXPECT_TRUE(std::filesystem::exists(path)) << "never removed";
    // Emptied so that the client's reason cannot match merely because the server's text was left
    // in the string.
    error.clear();
    EXPECT_FALSE(client.connect("winorbit", "trackinginfo", error));
    EXPECT_EQ(error, reason);
  }
  DdeReply poke(platform::DdeConversation& c, const std::string& item, const std::string& value) {
    std::optional<DdeReply> reply;
    c.poke(item, value, [&](const DdeReply& r) { reply = r; });
    EXPECT_TRUE(test::run_events_until([&] { return reply.has_value(); }, wait_ms)) << item;
    return reply.value_or(DdeReply{"", "no answer"});
  }

  // The order matters: dir() reads tmp, so tmp must exist before the server and client are built
  // from it. On the way out the publication goes first, while its server and its table are still
  // there.
  test::TempDir tmp;
  platform::DdeItemTable items;
  std::vector<std::string> pokes;
  LocalDdeServer server{dir()};
  LocalDdeClient client{dir()};
  std::unique_ptr<platform::DdePublication> publication;
};

// Fields are separated by one blank and a line ends with LF, so blanks, control bytes, DEL and
// bytes above ASCII travel as % and two hex digits. The percent sign is escaped too, or 50% could
// not be told from the start of an escape. The case with a NUL gives its length of 5, since a
// plain literal would end there.
TEST(DdeWire, FieldsAreEscapedSoTheLineKeepsItsShape) {
  struct Case {
    std::string raw, wire;
  } cases[] = {
      {"dopplerhertz", "dopplerhertz"},
      {"a b", "a%20b"},
      {"50%", "50%25"},
      {"x|y", "x|y"},
      {"\"q\" 'q'", "\"q\"%20'q'"},
      {std::string("\r\n\0\x7f\xff", 5), "%0D%0A%00%7F%FF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dde_wire::escape(c.raw), c.wire);
    EXPECT_EQ(dde_wire::unescape(c.wire), c.raw) << c.wire;
  }
  EXPECT_EQ(dde_wire::unescape("%0d%0a"), "\r\n") << "lower-case hex is read too";
  // Reading is strict: a cut-off escape, a digit that is not hex, and a raw blank, tab or high
  // byte are each refused rather than passed through.
  for (const char* bad : {"%", "%4", "%G1", "a b", "tab\t", "\x80"})
    EXPECT_FALSE(dde_wire::unescape(bad)) << bad;
  EXPECT_EQ(dde_wire::line({"POKE", "item", "a b"}), "POKE item a%20b\n");
  // The trailing blank is what marks an empty last field. It keeps a poke of an empty value
  // different from a poke with its value missing.
  auto f = dde_wire::split("POKE item ");
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, (std::vector<std::string>{"POKE", "item", ""})) << "an empty last field";
}

TEST(DdeSocketPlace, ServiceNamesStayInsideTheDirectoryAndIgnoreCase) {
  std::filesystem::path dir = "/run/user/1000/kestrel-dde";
  EXPECT_EQ(dde_socket_path(dir, "KESTREL"), dir / "kestrel");
  EXPECT_EQ(dde_socket_path(dir, "WinOrbit"), dir / "winorbit");
  // Whatever the name holds, the result must be a direct child of the directory and neither of its
  // dot entries, so a service name can never lead to a path elsewhere.
  for (const char* tricky : {"../../etc/passwd", "/etc/passwd", ".", "..", "a b"}) {
    std::filesystem::path p = dde_socket_path(dir, tricky);
    EXPECT_EQ(p.parent_path(), dir) << tricky;
    EXPECT_EQ(p.filename().string().find('/'), std::string::npos) << tricky;
    EXPECT_NE(p.filename(), "..");
    EXPECT_NE(p.filename(), ".");
  }
}

TEST(DdeSocketPlace, RuntimeDirectoryOrAPrivateOneUnderTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied before the variable is changed, because the pointer from getenv need not stay valid
  // after setenv. The checks below do not leave the test early, so the restoring code at the end
  // is reached.
  std::string keep = saved ? saved : "";
  test::TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(dde_socket_dir(), runtime.path() / "kestrel-dde");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(dde_socket_dir(), "/tmp/kestrel-dde-" + std::to_string(::geteuid()));
  ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  // A relative runtime directory is treated as if none were set; otherwise the socket's place
  // would depend on the working directory of each program.
  EXPECT_EQ(dde_socket_dir(), "/tmp/kestrel-dde-" + std::to_string(::geteuid()));
  if (saved)
    ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(LocalDde, RequestAdviseAndPokeRoundTrip) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  EXPECT_EQ(request(*c, "satellitename").value, "AO-07");

  std::vector<std::string> doppler;
  c->advise("dopplerhertz", [&](const DdeReply& r) {
    ASSERT_TRUE(r.ok()) << r.error;
    doppler.push_back(r.value);
  });
  ASSERT_TRUE(test::run_events_until([&] { return doppler.size() == 1; }, wait_ms));
  EXPECT_EQ(doppler[0], "0") << "a hot link starts with the current value";

  // The repeated -1150 is deliberate: setting the same value again is still a push. The starting
  // value and these four make the five that are awaited.
  for (const char* v : {"-1200", "-1150", "-1150", "-1100"}) items.set("dopplerhertz", v);
  ASSERT_TRUE(test::run_events_until([&] { return doppler.size() == 5; }, wait_ms));
  // Five values have arrived by now; the extra time would let a sixth, unwanted one show up.
  test::run_events_for(50);
  EXPECT_EQ(doppler, (std::vector<std::string>{"0", "-1200", "-1150", "-1150", "-1100"}))
      << "every value once, in order";

  DdeReply poked = poke(*c, "satellitename", "RS-44");
  EXPECT_TRUE(poked.ok()) << poked.error;
  EXPECT_EQ(pokes, (std::vector<std::string>{"satellitename=RS-44"}));
  EXPECT_EQ(request(*c, "SatelliteName").value, "RS-44") << "item names ignore case";

  c->unadvise("dopplerhertz");
  // Messages on one connection keep their order, so once this answer is back the server has
  // handled the unadvise. The second request does the same for the new value: a push of -900 would
  // arrive before its answer, and the count of five below would be wrong.
  EXPECT_EQ(request(*c, "dopplerhertz").value, "-1100");
  items.set("dopplerhertz", "-900");
  EXPECT_EQ(request(*c, "dopplerhertz").value, "-900");
  EXPECT_EQ(doppler.size(), 5u) << "no value after unadvise";
}

TEST_F(LocalDde, NamesOfServiceAndTopicIgnoreCase) {
  serve();
  auto c = connect("WinOrbit", "TrackingInfo");
  ASSERT_TRUE(c);
  EXPECT_EQ(request(*c, "satellitename").value, "AO-07");
}

TEST_F(LocalDde, ValuesSurviveByteForByte) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  // All 256 byte values in one string, so that no byte goes untried, the LF that ends a line and
  // the blank that separates fields among them.
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // The strings with a NUL carry explicit lengths, 10 and 35, because the plain constructor would
  // stop at the NUL. The value beginning with %41 shows that text that looks like an escape is not
  // decoded into a letter.
  const std::string values[] = {
      "two  blanks ",
      "123.4|45",
      "\"double\" and 'single' quotes",
      "CR LF\r\n",
      "bare CR\r",
      std::string("NUL\0inside", 10),
      std::string("WiSP line ending in its terminator\0", 35),
      "SNAO-07 AZ123.4 EL45.0 UP145850000 UMFM-N DN435150000 DMFM-W\r",
      "%41 is not A",
      "",
      every_byte,
  };
  std::vector<std::string> advised;
  c->advise("dopplerhertz", [&](const DdeReply& r) { advised.push_back(r.value); });
  ASSERT_TRUE(test::run_events_until([&] { return advised.size() == 1; }, wait_ms));
  for (const std::string& v : values) {
    EXPECT_TRUE(poke(*c, "satellitename", v).ok());
    EXPECT_EQ(*items.request("satellitename"), v) << "poke";
    EXPECT_EQ(request(*c, "satellitename").value, v) << "request";
    items.set("dopplerhertz", v);
  }
  // The eleven values come after the one sent when the link was made, so twelve are awaited and
  // values[i] is found at advised[i + 1].
  ASSERT_TRUE(
      test::run_events_until([&] { return advised.size() == 1 + std::size(values); }, wait_ms));
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(advised[i + 1], values[i]) << "advise " << i;
}

TEST_F(LocalDde, UnknownItemIsAnErrorOfThatTransactionOnly) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  EXPECT_EQ(request(*c, "azimuthdegrees").error, "unknown item azimuthdegrees");
  EXPECT_EQ(poke(*c, "azimuthdegrees", "1").error, "unknown item azimuthdegrees");
  std::optional<DdeReply> advised;
  // The refusal of a hot link arrives through the callback that would have received its values.
  // The conversation stays open and still serves known items.
  c->advise("azimuthdegrees", [&](const DdeReply& r) { advised = r; });
  ASSERT_TRUE(test::run_events_until([&] { return advised.has_value(); }, wait_ms));
  EXPECT_EQ(advised->error, "unknown item azimuthdegrees");
  EXPECT_TRUE(pokes.empty());
  EXPECT_TRUE(c->is_open());
  EXPECT_EQ(request(*c, "satellitename").value, "AO-07");
}

TEST_F(LocalDde, UnknownTopicClosesTheConversationWithTheReason) {
  serve();
  auto c = connect("winorbit", "tracking");
  ASSERT_TRUE(c);
  std::string closed;
  std::optional<DdeReply> pending;
  c->on_closed = [&](const std::string& why) { closed = why; };
  c->request("satellitename", [&](const DdeReply& r) { pending = r; });
  // The wait ends on the closing alone. The pending request must have had its answer by then, so a
  // program hears about each open request before it loses the conversation.
  ASSERT_TRUE(test::run_events_until([&] { return !closed.empty(); }, wait_ms));
  EXPECT_EQ(closed, "unknown topic tracking");
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->error, "unknown topic tracking") << "the waiting request fails first";
  EXPECT_FALSE(c->is_open());
}

TEST_F(LocalDde, AbsentServiceFailsAtOnceWithAReason) {
  std::string error;
  // No event loop is needed for this: connect itself returns nothing and fills in the reason.
  EXPECT_FALSE(client.connect("gsc", "tracking", error));
  EXPECT_EQ(error, "gsc is not running");

  // A socket left behind by a server that died: still not running, and a new
  // server takes the name over.
  ASSERT_EQ(prepare_socket_dir(dir()), "");
  // The directory was prepared first because bind cannot create it. The file alone must not count
  // as a running service, nor may it stop a new server from taking the name.
  leave_dead_socket(dde_socket_path(dir(), "winorbit"));
  error.clear();
  EXPECT_FALSE(client.connect("winorbit", "trackinginfo", error));
  EXPECT_EQ(error, "winorbit is not running");
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  EXPECT_EQ(request(*c, "satellitename").value, "AO-07");
}

TEST_F(LocalDde, ServerGoingAwayEndsTheConversationMidAdvise) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  std::vector<std::string> doppler;
  std::string closed;
  c->on_closed = [&](const std::string& why) { closed = why; };
  c->advise("dopplerhertz", [&](const DdeReply& r) { doppler.push_back(r.value); });
  ASSERT_TRUE(test::run_events_until([&] { return doppler.size() == 1; }, wait_ms));
  items.set("dopplerhertz", "-50");
  ASSERT_TRUE(test::run_events_until([&] { return doppler.size() == 2; }, wait_ms));
  // Cleared first, so that the table is not left pointing at a publication that no longer exists.
  items.publication = nullptr;
  publication.reset();
  ASSERT_TRUE(test::run_events_until([&] { return !closed.empty(); }, wait_ms));
  EXPECT_EQ(closed, "winorbit closed the conversation");
  EXPECT_FALSE(c->is_open());
  EXPECT_FALSE(std::filesystem::exists(dde_socket_path(dir(), "winorbit")))
      << "the last topic withdrawn removes the socket";
  std::optional<DdeReply> late;
  // A request on a conversation that has ended is still answered, but later and from the event
  // loop. The caller can thus rely on its callback never running before request returns.
  c->request("dopplerhertz", [&](const DdeReply& r) { late = r; });
  EXPECT_FALSE(late) << "not inside the call";
  ASSERT_TRUE(test::run_events_until([&] { return late.has_value(); }, wait_ms));
  EXPECT_EQ(late->error, "winorbit closed the conversation");
  std::string error;
  EXPECT_FALSE(client.connect("winorbit", "trackinginfo", error));
  EXPECT_EQ(error, "winorbit is not running");
}

TEST_F(LocalDde, ClosedConversationRunsNothingMore) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  int calls = 0;
  c->on_closed = [&](const std::string&) { ++calls; };
  c->advise("dopplerhertz", [&](const DdeReply&) { ++calls; });
  c->request("satellitename", [&](const DdeReply&) { ++calls; });
  // Closing from our own side is silent: the waiting request, the hot link and on_closed are all
  // dropped. A request made after close gets no answer either, unlike one made after the other
  // side has gone.
  c->close();
  c->request("satellitename", [&](const DdeReply&) { ++calls; });
  items.set("dopplerhertz", "1");
  test::run_events_for(100);
  EXPECT_EQ(calls, 0);
}

TEST_F(LocalDde, ProgramMayDropTheConversationInsideItsOwnCallback) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  int values = 0;
  c->advise("dopplerhertz", [&](const DdeReply&) {
    // The first value is the one sent at the start, so the conversation is destroyed while it
    // delivers the second. The code that called back must not touch the conversation afterwards,
    // and the two values still on their way are discarded.
    if (++values == 2) c.reset();
  });
  ASSERT_TRUE(test::run_events_until([&] { return values == 1; }, wait_ms));
  items.set("dopplerhertz", "1");
  items.set("dopplerhertz", "2");
  items.set("dopplerhertz", "3");
  test::run_events_for(100);
  EXPECT_EQ(values, 2);
  EXPECT_FALSE(c);
}

// A client that breaks the protocol gets the reason and loses its connection;
// the server and its other clients go on.
TEST_F(LocalDde, BrokenLinesCostOnlyTheirConnection) {
  serve();
  auto good = connect();
  ASSERT_TRUE(good);
  // Replies given without a reason match on their beginning only, and the full ones fix the
  // wording too. The cases cover a wrong first command, extra or doubled blanks, bad bytes,
  // commands in lower case and a second CONNECT. The literal with \x01 is split in two because the
  // c after it is a hex digit and would become part of the escape.
  struct Case {
    std::string bytes, reply;
  } cases[] = {
      {"REQUEST satellitename\n", "ERROR malformed CONNECT%20must%20come%20first\n"},
      {"HELLO\n", "ERROR malformed CONNECT%20must%20come%20first\n"},
      {"CONNECT trackinginfo extra\n", "ERROR malformed CONNECT%20must%20come%20first\n"},
      {"CONNECT trackinginfo\nREQUEST satellitename now\n", "ERROR malformed"},
      {"CONNECT trackinginfo\nREQUEST  satellitename\n", "ERROR malformed"},
      {"CONNECT trackinginfo\nPOKE satellitename raw\x01"
       "control\n",
       "ERROR malformed bad%20field\n"},
      {"CONNECT trackinginfo\nPOKE satellitename 100%\n", "ERROR malformed bad%20field\n"},
      {"CONNECT trackinginfo\nrequest satellitename\n", "ERROR malformed"},
      {"CONNECT trackinginfo\nCONNECT trackinginfo\n", "ERROR malformed already%20connected\n"},
      {"CONNECT trackinginfo\r\n", "ERROR malformed bad%20field\n"},
      {std::string("\0\xff\xfe garbage\n", 13), "ERROR malformed bad%20field\n"},
      {"CONNECT nosuchtopic\n", "ERROR unknown-topic nosuchtopic\n"},
  };
  for (const Case& c : cases) {
    RawClient raw(server.socket_of("winorbit"));
    raw.send(c.bytes);
    EXPECT_TRUE(raw.wait_for(c.reply)) << c.bytes << " got " << raw.got;
    EXPECT_TRUE(raw.wait_closed()) << c.bytes;
    // Asked after every broken client, so a failure names the case that harmed the others.
    EXPECT_EQ(request(*good, "satellitename").value, "AO-07") << c.bytes;
  }
  EXPECT_TRUE(pokes.empty());
}

TEST_F(LocalDde, LineLengthIsBounded) {
  serve();
  auto good = connect();
  ASSERT_TRUE(good);
  const std::string head = "POKE satellitename ";
  {
    RawClient raw(server.socket_of("winorbit"));
    // The LF counts towards the limit. The head is 19 bytes, so the value gets max_line - 20 of
    // them and the whole line comes to exactly max_line.
    std::string longest = head + std::string(dde_wire::max_line - head.size() - 1, 'x') + "\n";
    ASSERT_EQ(longest.size(), dde_wire::max_line);
    raw.send("CONNECT trackinginfo\n" + longest);
    EXPECT_TRUE(raw.wait_for("OK POKE satellitename\n")) << "a line of the full length is taken";
  }
  // One byte too many tests the edge itself, and 5000 too many a line that is clearly over.
  for (std::size_t extra : {std::size_t{1}, std::size_t{5000}}) {
    RawClient raw(server.socket_of("winorbit"));
    std::string over = head + std::string(dde_wire::max_line - head.size() - 1 + extra, 'y') + "\n";
    raw.send("CONNECT trackinginfo\n" + over);
    EXPECT_TRUE(raw.wait_for("ERROR line-too-long 65536\n")) << extra;
    EXPECT_TRUE(raw.wait_closed());
  }
  {
    // No LF at all, ever: the server does not keep collecting.
    RawClient raw(server.socket_of("winorbit"));
    raw.send("CONNECT trackinginfo\n");
    // Up to 40 pieces of 16 KiB make 640 KiB, ten times the limit of 65536 that the error line
    // reports. The loop stops early once the server has hung up.
    for (int i = 0; i < 40 && raw.socket.state() == QLocalSocket::ConnectedState; ++i) {
      raw.send(std::string(16 * 1024, 'z'));
      test::run_events_for(5);
    }
    EXPECT_TRUE(raw.wait_for("ERROR line-too-long")) << raw.got;
    EXPECT_TRUE(raw.wait_closed());
  }
  // Only the line of full length was applied; the ones that were too long left no partial value
  // behind.
  ASSERT_EQ(pokes.size(), 1u);
  EXPECT_EQ(items.request("satellitename")->size(), dde_wire::max_line - head.size() - 1);
  // Its answer, a byte longer than the poke, no longer fits a line: refused by name.
  EXPECT_EQ(request(*good, "satellitename").error, "value too long satellitename");

  // The client side keeps the same bound instead of sending a line the server refuses.
  std::optional<DdeReply> refused;
  // The value alone already fills a line, so the command cannot fit. The client fails just this
  // poke and keeps the conversation, whereas the server would have closed it.
  good->poke("satellitename", std::string(dde_wire::max_line, 'q'),
             [&](const DdeReply& r) { refused = r; });
  ASSERT_TRUE(test::run_events_until([&] { return refused.has_value(); }, wait_ms));
  EXPECT_FALSE(refused->ok());
  EXPECT_TRUE(good->is_open());
  // Each LF goes out as %0A. With a limit of 65536 this is 21835 values, or 65505 bytes, and the
  // 19 bytes before them and the final LF bring the line to 65525, which fits. The ten more values
  // used further down bring it to 65555, which does not.
  items.set("dopplerhertz", std::string(dde_wire::max_line / 3 - 10, '\n'));
  EXPECT_EQ(request(*good, "dopplerhertz").value.size(), dde_wire::max_line / 3 - 10)
      << "three bytes on the wire for each";
  items.set("dopplerhertz", std::string(dde_wire::max_line / 3, '\n'));
  EXPECT_EQ(request(*good, "dopplerhertz").error, "value too long dopplerhertz");
}

TEST_F(LocalDde, ClientLeavingMidMessageCostsNothingButItsConnection) {
  serve();
  auto good = connect();
  ASSERT_TRUE(good);
  {
    RawClient raw(server.socket_of("winorbit"));
    raw.send("CONNECT trackinginfo\nPOKE satellitename FO-29\nPOKE satellitename SO-5");
    // Waiting for this answer proves that the first poke was applied before the connection is cut,
    // so only the line without its LF is in question.
    ASSERT_TRUE(raw.wait_for("OK POKE satellitename\n"));
    raw.socket.abort();
  }
  test::run_events_for(50);
  EXPECT_EQ(pokes, (std::vector<std::string>{"satellitename=FO-29"})) << "the half line is dropped";
  EXPECT_EQ(request(*good, "satellitename").value, "FO-29");
}

TEST_F(LocalDde, ClientThatDoesNotReadIsDropped) {
  serve();
  auto good = connect();
  ASSERT_TRUE(good);
  items.set("dopplerhertz", std::string(30000, 'v'));
  // A plain socket is used because a QLocalSocket would read the answers whenever the event loop
  // runs, and this client must leave them unread.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr = unix_address(server.socket_of("winorbit"));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::string ask = "CONNECT trackinginfo\n";
  for (int i = 0; i < 200; ++i) ask += "REQUEST dopplerhertz\n";
  // The 201 lines are 21 bytes each, 4221 in all, small enough for the socket's buffer. The write
  // can therefore finish although the server, which shares this thread, has not accepted the
  // connection yet.
  ASSERT_EQ(::write(fd, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
  // Six megabytes of answers it never reads: the server gives up on it.
  test::run_events_for(300);
  EXPECT_EQ(request(*good, "satellitename").value, "AO-07") << "the UI was never blocked";
  std::size_t total = 0;
  char buf[65536];
  QElapsedTimer clock;
  clock.start();
  // Reads what had been sent before the drop. EAGAIN means the connection is still open with
  // nothing to read at the moment, so the server gets time to run. An end of stream or another
  // error ends the loop.
  while (clock.elapsed() < wait_ms) {
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      test::run_events_for(10);
      continue;
    }
    break;  // end of stream or reset: dropped
  }
  ::close(fd);
  // All the answers would hold 200 * 30000 = 6000000 bytes of values. Fewer means that the server
  // cut the client off instead of storing everything for it.
  EXPECT_LT(total, 200u * 30000u) << "not every answer was kept for it";
}

TEST_F(LocalDde, ABurstOfPokesIsAppliedInOrder) {
  serve();
  auto c = connect();
  ASSERT_TRUE(c);
  int answered = 0;
  // No events run inside this loop, so the thousand pokes pile up in the client before any answer
  // can be handled.
  for (int i = 0; i < 1000; ++i)
    c->poke("satellitename", std::to_string(i), [&](const DdeReply& r) {
      EXPECT_TRUE(r.ok());
      ++answered;
    });
  ASSERT_TRUE(test::run_events_until([&] { return answered == 1000; }, wait_ms * 2));
  ASSERT_EQ(pokes.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(pokes[i], "satellitename=" + std::to_string(i));
}

TEST_F(LocalDde, EveryCallIntoTheProgramGoesThroughTheDeliverer) {
  int delivered = 0;
  bool inside = false;
  // The flag is set only while the wrapped function runs, so a callback that sees it set was
  // certainly called through here.
  auto deliver = [&](const std::function<void()>& f) {
    ++delivered;
    inside = true;
    f();
    inside = false;
  };
  // Both ends use a directory of their own, which keeps the fixture's server and client out of the
  // count.
  LocalDdeServer routed_server(tmp.path() / "routed", deliver);
  LocalDdeClient routed_client(tmp.path() / "routed", deliver);
  platform::DdeItemTable table;
  table.set("lbl_antenna", " 45| 10");
  bool provider_inside = false;
  table.on_poke = [&](const std::string&, const std::string&) { provider_inside = inside; };
  std::string error;
  auto pub = routed_server.serve("KESTREL", "Info", table, error);
  ASSERT_TRUE(pub) << error;
  auto c = routed_client.connect("KESTREL", "Info", error);
  ASSERT_TRUE(c) << error;
  std::optional<DdeReply> reply;
  bool reply_inside = false;
  c->poke("lbl_antenna", " 90| 0", [&](const DdeReply& r) {
    reply = r;
    reply_inside = inside;
  });
  EXPECT_FALSE(reply) << "answers come from the event loop";
  ASSERT_TRUE(test::run_events_until([&] { return reply.has_value(); }, wait_ms));
  EXPECT_TRUE(provider_inside);
  EXPECT_TRUE(reply_inside);
  // Serving and connecting are not counted: only calls into the program's own code pass through
  // the deliverer.
  EXPECT_EQ(delivered, 2) << "the poke on the server, its answer on the client";
}

TEST_F(LocalDde, AFullServiceClosesTheConnectionIdleLongestToTakeANewOne) {
  serve();
  const std::filesystem::path sock = server.socket_of("winorbit");
  std::vector<std::unique_ptr<RawClient>> idle;
  for (std::size_t i = 0; i < LocalDdeServer::max_connections; ++i) {
    idle.push_back(std::make_unique<RawClient>(sock));
    idle.back()->send("CONNECT trackinginfo\n");
    // Waiting for each answer before opening the next connection fixes the order in which they
    // were last active, which the choice of the one to close depends on.
    ASSERT_TRUE(idle.back()->wait_for("OK CONNECT")) << i;
  }
  // The first speaks again, so the second is now the one idle longest.
  idle[0]->send("REQUEST satellitename\n");
  ASSERT_TRUE(idle[0]->wait_for("VALUE satellitename AO-07"));

  RawClient newcomer(sock);
  newcomer.send("CONNECT trackinginfo\nREQUEST satellitename\n");
  EXPECT_TRUE(newcomer.wait_for("VALUE satellitename AO-07"));
  // Activity decides, not age: the first connection is the oldest but has just spoken, so the
  // second one has to go. The loop at the end shows that no other was closed.
  EXPECT_TRUE(idle[1]->wait_closed());
  idle[0]->got.clear();
  idle[0]->send("REQUEST dopplerhertz\n");
  EXPECT_TRUE(idle[0]->wait_for("VALUE dopplerhertz 0"));
  for (std::size_t i = 2; i < idle.size(); ++i)
    EXPECT_EQ(idle[i]->socket.state(), QLocalSocket::ConnectedState) << i;
}

TEST_F(LocalDde, OutOfDescriptorsTheServiceKeepsItsSocketSaysSoOnceAndTakesTheClientLater) {
  if (test::sanitizers_need_descriptors) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  std::vector<std::string> said;
  server.on_trouble = [&said](const std::string& text) { said.push_back(text); };
  serve();
  const std::filesystem::path sock = server.socket_of("winorbit");
  // Declared outside the block so that the client outlives the shortage and can be served after
  // it.
  std::optional<RawClient> c;
  {
    test::DescriptorsUsedUp used_up(1);  // one left, for the client's own end
    ASSERT_TRUE(used_up.any_taken());
    // Takes the last free descriptor for the client's end. The connection then waits in the
    // kernel's queue, because the server has none left to accept it with.
    c.emplace(sock);
    ASSERT_TRUE(test::run_events_until([&] { return !said.empty(); }, wait_ms));
    // The shortage goes on for a while after the first message, so a server that complained at
    // every attempt would have said more than the one line checked below.
    test::run_events_for(300);
    EXPECT_TRUE(std::filesystem::exists(sock)) << "the socket stays";
  }
  c->send("CONNECT trackinginfo\nREQUEST satellitename\n");
  EXPECT_TRUE(c->wait_for("VALUE satellitename AO-07"));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("winorbit cannot take a new connection"), std::string::npos) << said[0];
  RawClient later(sock);
  later.send("CONNECT trackinginfo\nREQUEST satellitename\n");
  EXPECT_TRUE(later.wait_for("VALUE satellitename AO-07"));
}

TEST_F(LocalDde, SocketIsPrivateToTheUser) {
  serve();
  // lstat looks at the path itself, so a link to a socket would not pass for one. The socket has
  // mode 0600 and its directory 0700, leaving other users no access to either.
  struct stat st {};
  std::filesystem::path sock = server.socket_of("winorbit");
  ASSERT_EQ(::lstat(sock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::lstat(dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(LocalDde, ALooseDirectoryOfOursIsMadePrivate) {
  std::filesystem::create_directory(dir());
  ::chmod(dir().c_str(), 0755);
  // The directory is already there with mode 0755, so serving has to tighten it and not merely
  // create it correctly.
  serve();
  struct stat st {};
  ASSERT_EQ(::lstat(dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(LocalDde, SecondServerForTheSameNameIsRefused) {
  serve();
  LocalDdeServer other(dir());
  platform::DdeItemTable table;
  std::string error;
  // The names differ only in case and so mean the same socket. Unlike the dead socket above, this
  // one has a live server behind it and must not be taken over.
  EXPECT_FALSE(other.serve("WINORBIT", "trackinginfo", table, error));
  EXPECT_NE(error.find("in use by another server"), std::string::npos) << error;
  // One server may not publish the same topic twice either, and topics too are compared without
  // regard to case.
  EXPECT_FALSE(server.serve("winorbit", "TrackingInfo", table, error));
  auto c = connect();
  ASSERT_TRUE(c);
  EXPECT_EQ(request(*c, "satellitename").value, "AO-07") << "the first server is untouched";
}

TEST_F(LocalDde, PathsThatAreNotOursAreRefused) {
  ASSERT_EQ(prepare_socket_dir(dir()), "");
  std::filesystem::path plain = dde_socket_path(dir(), "winorbit");
  { std::ofstream(plain) << "a file of the user's"; }
  // A file that is no socket may be the user's own data, so it is reported and left in place, and
  // neither side connects to it or replaces it.
  expect_refused(plain, "refusing " + plain.string() + ": it is not a socket");

  std::filesystem::path link = tmp.path() / "elsewhere";
  std::filesystem::create_directory(link);
  std::filesystem::create_directory_symlink(link, tmp.path() / "linked");
  // The link leads to a proper directory of our own, and is still refused: the path itself has to
  // be the directory.
  EXPECT_EQ(prepare_socket_dir(tmp.path() / "linked"),
            (tmp.path() / "linked").string() + " is not a directory");
}

TEST_F(LocalDde, SocketPathOwnedBySomeoneElseIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const uid_t other = 65534;
  ASSERT_EQ(prepare_socket_dir(dir()), "");
  std::filesystem::path taken = dde_socket_path(dir(), "winorbit");
  leave_dead_socket(taken);
  ASSERT_EQ(::chown(taken.c_str(), other, other), 0);
  // Here the path is a real socket, so only its owner can be the ground for refusing it. The
  // directory is checked for its owner in the same way below.
  expect_refused(taken, "refusing " + taken.string() + ": it belongs to uid 65534");

  std::filesystem::path foreign_dir = tmp.path() / "foreign";
  std::filesystem::create_directory(foreign_dir);
  ASSERT_EQ(::chown(foreign_dir.c_str(), other, other), 0);
  EXPECT_EQ(prepare_socket_dir(foreign_dir),
            "refusing " + foreign_dir.string() + ": it belongs to uid 65534");
}

// Without root, a path of root's own stands in for someone else's.
TEST_F(LocalDde, PathOfAnotherUserIsRefusedAndLeftAlone) {
  const std::filesystem::path theirs = "/etc";
  struct stat st {};
  if (::lstat(theirs.c_str(), &st) != 0 || st.st_uid == ::geteuid())
    GTEST_SKIP() << theirs << " is ours; the root-only test covers this";
  const std::string owner = "it belongs to uid " + std::to_string(st.st_uid);
  EXPECT_EQ(claim_socket_path(theirs), "refusing /etc: " + owner);
  EXPECT_EQ(prepare_socket_dir(theirs), "refusing /etc: " + owner);
  // With the root as its directory, the service name etc gives the path /etc, so the client meets
  // the same check on the owner as the two functions above.
  LocalDdeClient looking_there("/");
  std::string error;
  EXPECT_FALSE(looking_there.connect("etc", "Info", error));
  EXPECT_EQ(error, "refusing /etc: " + owner);
  EXPECT_TRUE(std::filesystem::is_directory(theirs));
}

TEST_F(LocalDde, ConnectionFromAnotherUserIsDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  serve();
  std::filesystem::path sock = server.socket_of("winorbit");
  // Open the way on purpose, so that only the server's own check stands.
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(sock.c_str(), 0666), 0);
  sockaddr_un addr = unix_address(sock);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child makes bare system calls and leaves with _exit, so the buffers and destructors copied
  // from the parent never run a second time. The group is changed before the user, because after
  // giving up root it could no longer be changed.
  if (child == 0) {
    // Exit 0: connected and dropped without a byte; 2: answered; 3: could not connect.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
    const char ask[] = "CONNECT trackinginfo\nREQUEST satellitename\n";
    // The server may have dropped it already: no SIGPIPE for that.
    if (::send(fd, ask, sizeof ask - 1, MSG_NOSIGNAL) < 0) ::_exit(0);
    char b;
    ::_exit(::read(fd, &b, 1) > 0 ? 2 : 0);
  }
  // A status of -1 does not count as a normal exit, so the test fails if the child has not ended
  // when the wait is over.
  int status = -1;
  // The server lives in this process, so a blocking waitpid would stop it while the child waits to
  // be answered or dropped. Polling from the event loop lets both go on.
  test::run_events_until([&] { return ::waitpid(child, &status, WNOHANG) == child; }, wait_ms);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Our own user is still served, so the server turned away that one connection and did not stop
  // working.
  auto c = connect();
  ASSERT_TRUE(c);
  EXPECT_EQ(request(*c, "satellitename").value, "AO-07");
}

}  // namespace
}  // namespace kestrel::qt
