// kestrel-dde, the command-line DDE client and stand-in server, against this
// program's Info server and against a client in this process, over the real
// local transport.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "qt/event_wait.hpp"
#include "qt/info_server.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using platform::DdeReply;

// Runs the command-line tool as a child process while the test process plays the other side of the
// conversation, so waiting for the child has to keep the event loop turning. Tool starts the child
// and gathers its two output streams, and the fixtures give both sides the same temporary socket
// directory. With AgainstInfo the child is a client of an Info server backed by a
// DiagnosticWindow; in the remaining tests it serves values to a LocalDdeClient. This limit, in
// milliseconds, bounds those waits.
constexpr int wait_ms = 10000;

QString tool_binary() {
  return QString::fromStdString(
      (std::filesystem::path(KESTREL_BINARY).parent_path() / "kestrel-dde").string());
}

QStringList qargs(std::initializer_list<const char*> args) {
  QStringList out;
  for (const char* a : args) out << QString::fromUtf8(a);
  return out;
}

// One kestrel-dde, run with its sockets in the test's runtime directory while
// this process keeps its event loop turning (it may be the server).
class Tool {
 public:
  // The rest of the environment is inherited; replacing XDG_RUNTIME_DIR keeps the tool away from
  // the sockets of the user's own session.
  Tool(const std::filesystem::path& runtime, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    p_.setProcessEnvironment(env);
    p_.start(tool_binary(), args);
  }
  // A failed assertion can leave a test while the tool still runs, as advise and serve do until
  // they are stopped.
  ~Tool() {
    if (p_.state() != QProcess::NotRunning) {
      p_.kill();
      p_.waitForFinished(2000);
    }
  }
  // Waits for the end; the exit code, or -1 when it did not end.
  int finish() {
    // A tool that reads standard input sees its end here and cannot hold up the exit by waiting
    // for more.
    p_.closeWriteChannel();
    // QProcess::waitForFinished would block this thread, and a server living here could not answer
    // the tool it is waiting for.
    if (!test::run_events_until([&] { return p_.state() == QProcess::NotRunning; }, wait_ms))
      return -1;
    collect();
    // A crash also gives -1, so it cannot be mistaken for one of the tool's own exit codes.
    return p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -1;
  }
  int stop() {
    p_.terminate();
    return finish();
  }
  void close_input() { p_.closeWriteChannel(); }
  void write(const std::string& bytes) { p_.write(bytes.data(), qint64(bytes.size())); }
  bool wait_out(const std::string& text) { return wait_for(out, text); }
  bool wait_err(const std::string& text) { return wait_for(err, text); }
  // Appends, so out and err hold everything since the start and tests can compare the complete
  // output.
  void collect() {
    QByteArray o = p_.readAllStandardOutput(), e = p_.readAllStandardError();
    out.append(o.constData(), std::size_t(o.size()));
    err.append(e.constData(), std::size_t(e.size()));
  }
  std::string out, err;

 private:
  // The stream is passed by reference because collect() extends out and err during the wait. Text
  // that has already arrived matches at once.
  bool wait_for(const std::string& stream, const std::string& text) {
    return test::run_events_until(
        [&] {
          collect();
          return stream.find(text) != std::string::npos;
        },
        wait_ms);
  }

  QProcess p_;
};

class KestrelDdeTool : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_qt_app(); }
  std::filesystem::path runtime() const { return tmp.path(); }
  std::filesystem::path sockets() const { return tmp.path() / "kestrel-dde"; }
  test::TempDir tmp;
};

// The tool driving this program's own server, as a script would.
class AgainstInfo : public KestrelDdeTool {
 protected:
  void SetUp() override {
    KestrelDdeTool::SetUp();
    std::string error;
    info = start_info_server(server, w, dispatcher, error);
    ASSERT_TRUE(info) << error;
  }
  ui::DiagnosticWindow w;
  Dispatcher dispatcher;
  LocalDdeServer server{sockets(), deliver_through(dispatcher)};
  std::shared_ptr<links::InfoServer> info;
};

TEST_F(AgainstInfo, PokeRequestAndTheirFailures) {
  std::vector<std::string> functions;
  w.txt_ext_funct_ctrl.on_change = [&] { functions.push_back(w.txt_ext_funct_ctrl.text()); };
  Tool poke(runtime(), qargs({"poke", "KESTREL", "Info", "txt_ext_funct_ctrl", "7"}));
  EXPECT_EQ(poke.finish(), 0) << poke.err;
  EXPECT_EQ(functions, (std::vector<std::string>{"7"}));

  w.txt_busy_value.set_text("1");
  // The names are in lower case here and in capitals above; both must reach the same server and
  // topic.
  Tool request(runtime(), qargs({"request", "kestrel", "info", "txt_busy_value"}));
  EXPECT_EQ(request.finish(), 0) << request.err;
  EXPECT_EQ(request.out, "1\n");

  // Exit code 1 stands for a conversation that failed, 2 for arguments rejected as wrong: a
  // missing value, an unknown verb, or a % without its two hex digits.
  struct Case {
    QStringList args;
    int code;
    std::string says;
  } cases[] = {
      {qargs({"request", "KESTREL", "Info", "txt_nonesuch"}), 1, "unknown item txt_nonesuch"},
      {qargs({"poke", "KESTREL", "Info", "frm_external", "1"}), 1, "unknown item frm_external"},
      {qargs({"request", "KESTREL", "Status", "txt_busy_value"}), 1, "unknown topic Status"},
      {qargs({"request", "gsc", "tracking", "general"}), 1, "gsc is not running"},
      {qargs({"poke", "KESTREL", "Info", "txt_ext_freq"}), 2, "usage:"},
      {qargs({"tune", "KESTREL", "Info", "x"}), 2, "usage:"},
      {qargs({"--escaped", "poke", "KESTREL", "Info", "txt_ext_freq", "14%"}), 2,
       "not escaped correctly"},
  };
  for (const Case& c : cases) {
    Tool t(runtime(), c.args);
    EXPECT_EQ(t.finish(), c.code) << c.args.join(' ').toStdString();
    EXPECT_NE(t.err.find(c.says), std::string::npos) << t.err;
    // The first and last places of the text coincide only if it occurs once; the check before this
    // one excludes the case where both are npos.
    EXPECT_EQ(t.err.find(c.says), t.err.rfind(c.says)) << "said once: " << t.err;
  }
  // Still the one change from the first poke, so no failing case touched the function box.
  EXPECT_EQ(functions.size(), 1u);
}

TEST_F(AgainstInfo, EscapedValuesArriveByteForByte) {
  // The length is given because the value ends in a NUL, which a plain C string would drop: 24
  // visible characters and spaces, then CR, LF and NUL make 27.
  const std::string value("SNAO-07 AZ123.4|EL45 \"x\"\r\n\0", 27);
  Tool poke(runtime(), QStringList{"--escaped", "poke", "KESTREL", "Info", "txt_ext_sat_sel",
                                   QString::fromStdString(dde_wire::escape(value))});
  EXPECT_EQ(poke.finish(), 0) << poke.err;
  EXPECT_EQ(w.txt_ext_sat_sel.text(), value);
  Tool raw(runtime(), qargs({"request", "KESTREL", "Info", "txt_ext_sat_sel"}));
  EXPECT_EQ(raw.finish(), 0);
  EXPECT_EQ(raw.out, value + "\n");
  Tool esc(runtime(), qargs({"--escaped", "request", "KESTREL", "Info", "txt_ext_sat_sel"}));
  EXPECT_EQ(esc.finish(), 0);
  // Space, CR, LF and NUL come out as percent codes, while the bar and the quotes stay as they
  // are. The last line feed is the tool's own.
  EXPECT_EQ(esc.out, "SNAO-07%20AZ123.4|EL45%20\"x\"%0D%0A%00\n");
}

TEST_F(AgainstInfo, AdvisePrintsEveryChangeUntilInterrupted) {
  w.lbl_antenna.set_caption(" 45| 10");
  Tool watch(runtime(), qargs({"advise", "KESTREL", "Info", "lbl_antenna"}));
  // The current value is printed first. Waiting for it shows that the link is up before the
  // captions change; a change made earlier could be missing from the output.
  ASSERT_TRUE(watch.wait_out(" 45| 10\n"));
  for (const char* v : {" 123.4| 45", " 124| 44.5", "-3| 0"})
    dispatcher.run([&] { w.lbl_antenna.set_caption(v); });
  ASSERT_TRUE(watch.wait_out("-3| 0\n"));
  EXPECT_EQ(watch.out, " 45| 10\n 123.4| 45\n 124| 44.5\n-3| 0\n");
  EXPECT_EQ(watch.stop(), 0) << "an interrupt is the normal end";
}

TEST_F(AgainstInfo, AdviseEndsWhenTheServerGoesAway) {
  Tool watch(runtime(), qargs({"advise", "KESTREL", "Info", "txt_meter_value"}));
  // Any first line will do, even an empty value, since it shows that the link stands before the
  // server is dropped.
  ASSERT_TRUE(watch.wait_out("\n"));
  info.reset();
  EXPECT_EQ(watch.finish(), 1);
  EXPECT_NE(watch.err.find("KESTREL closed the conversation"), std::string::npos) << watch.err;
}

// The tool standing in for WinOrbit, a client in this process linked to it as
// KESTREL links to the real one.
TEST_F(KestrelDdeTool, ServePlaysWinOrbit) {
  Tool winorbit(runtime(),
                qargs({"serve", "winorbit", "trackinginfo", "dopplerhertz=0", "azimuthdegrees=0",
                       "elevationdegrees=-5", "modeinfo=", "satellitename=AO-07"}));
  // The client connects once, without retrying, so the tool must already be listening.
  ASSERT_TRUE(winorbit.wait_err("serving winorbit|trackinginfo"));

  LocalDdeClient client(sockets());
  std::string error;
  auto c = client.connect("winorbit", "trackinginfo", error);
  ASSERT_TRUE(c) << error;
  std::vector<std::string> doppler, name;
  std::string closed;
  c->on_closed = [&](const std::string& why) { closed = why; };
  c->advise("dopplerhertz", [&](const DdeReply& r) { doppler.push_back(r.value); });
  c->advise("satellitename", [&](const DdeReply& r) { name.push_back(r.value); });
  // Each link reports its current value first, which accounts for the leading 0 in the doppler
  // list below.
  ASSERT_TRUE(
      test::run_events_until([&] { return doppler.size() == 1 && name.size() == 1; }, wait_ms));

  // Three lines in one write, then a line split over two writes: -1 and 130 must join to -1130 and
  // not be taken as -1. The elevation has no link, so the doppler list grows to 1 + 3 = 4 values,
  // and the line without a pair is reported without ending the service.
  winorbit.write("dopplerhertz=-1250\nelevationdegrees=3.5\ndopplerhertz=-1190\n");
  winorbit.write("no pair here\ndopplerhertz=-1");
  winorbit.write("130\n");
  ASSERT_TRUE(test::run_events_until([&] { return doppler.size() == 4; }, wait_ms));
  EXPECT_EQ(doppler, (std::vector<std::string>{"0", "-1250", "-1190", "-1130"}));
  EXPECT_TRUE(winorbit.wait_err("not an ITEM=VALUE line: no pair here"));

  std::optional<DdeReply> el;
  c->request("elevationdegrees", [&](const DdeReply& r) { el = r; });
  ASSERT_TRUE(test::run_events_until([&] { return el.has_value(); }, wait_ms));
  EXPECT_EQ(el->value, "3.5");

  // KESTREL at level 1 pokes the satellite it chose; WinOrbit then tracks it.
  std::optional<DdeReply> poked;
  c->poke("satellitename", "RS-44", [&](const DdeReply& r) { poked = r; });
  ASSERT_TRUE(winorbit.wait_out("satellitename=RS-44\n"));
  // The poke must be acknowledged and also come back over the satellitename link, as the second
  // value after AO-07.
  ASSERT_TRUE(test::run_events_until([&] { return poked && name.size() == 2; }, wait_ms));
  EXPECT_TRUE(poked->ok());
  EXPECT_EQ(name.back(), "RS-44");

  EXPECT_EQ(winorbit.stop(), 0);
  ASSERT_TRUE(test::run_events_until([&] { return !closed.empty(); }, wait_ms));
  EXPECT_EQ(closed, "winorbit closed the conversation");
  EXPECT_FALSE(std::filesystem::exists(sockets() / "winorbit"));
}

TEST_F(KestrelDdeTool, ServeKeepsServingAfterItsInputEndsAndPlaysWisp) {
  // The WiSP line as the manual link fetches it, ending in its terminator.
  const std::string line =
      std::string("SNAO-07 AZ180 EL10 UP145900000 UMFM-N DN435800000 DMFM-W") + '\0';
  // A command-line argument cannot contain a NUL, so the terminator has to travel as an escape.
  Tool wisp(runtime(), QStringList{"--escaped", "serve", "gsc", "tracking",
                                   QString::fromStdString("general=" + dde_wire::escape(line))});
  ASSERT_TRUE(wisp.wait_err("serving gsc|tracking"));
  wisp.close_input();
  // Leaves time for the tool to exit if the end of its input would make it do so; the connection
  // below then shows that it still serves.
  test::run_events_for(100);

  LocalDdeClient client(sockets());
  std::string error;
  auto c = client.connect("GSC", "Tracking", error);
  ASSERT_TRUE(c) << error;
  std::optional<DdeReply> got;
  c->request("general", [&](const DdeReply& r) { got = r; });
  ASSERT_TRUE(test::run_events_until([&] { return got.has_value(); }, wait_ms));
  EXPECT_EQ(got->value, line);
  EXPECT_EQ(wisp.stop(), 0);
}

}  // namespace
}  // namespace kestrel::qt
