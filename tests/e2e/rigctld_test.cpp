// The real kestrel binary as a rigctld, driven by Hamlib's own client
// (rigctl -m 2, "NET rigctl") and by raw sockets speaking as Gpredict does. The
// radio is a pseudo-terminal opened here and read byte for byte; what arrives
// on it is compared with what Hamlib's own FT-736R backend (rigctl -m 1010)
// writes on another pseudo-terminal for the same commands.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <map>
#include <memory>

#include "e2e/e2e_support.hpp"
#include "e2e/info_line.hpp"
#include "qt/raw_pty.hpp"

namespace kestrel::e2e {
namespace {

using Frames = std::vector<std::string>;

constexpr int wait_ms = 10000;

// KESTREL switches AQS (and with it the digital squelch) off whenever it leaves
// FM or enters satellite operation, and says so to the radio; Hamlib does not.
const Frames aqs_off{"00 00 00 00 8C", "00 00 00 00 8B"};

Frames joined(Frames a, const Frames& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using test::RawPty;

struct Ran {
  int code = -1;
  std::string out, err;
};

Ran run(const QString& program, const QStringList& args, int ms = 60000) {
  QProcess p;
  p.start(program, args);
  Ran r;
  if (!p.waitForFinished(ms)) {
    p.kill();
    p.waitForFinished(2000);
  } else if (p.exitStatus() == QProcess::NormalExit) {
    r.code = p.exitCode();
  }
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The frames that change something: a frame equal to the last one with the
// same operation byte is left out.
Frames changes_only(const Frames& frames) {
  std::map<std::string, std::string> last;
  Frames out;
  for (const std::string& f : frames) {
    std::string& before = last[f.substr(12)];
    if (before != f) out.push_back(f);
    before = f;
  }
  return out;
}

QString rigctl_program() { return QStandardPaths::findExecutable("rigctl"); }

bool has_ft736_backend() {
  for (const std::string& row : lines_of(run(rigctl_program(), {"-l"}).out)) {
    std::istringstream words(row);
    std::string model;
    if (words >> model && model == "1010" && row.find("FT-736R") != std::string::npos) return true;
  }
  return false;
}

// What Hamlib's FT-736R backend writes for `commands`, without the CAT on and
// off frames it opens and closes the line with.
Frames hamlib_frames(const QStringList& commands) {
  if (commands.isEmpty()) return {};
  RawPty radio;
  Ran r = run(rigctl_program(),
              QStringList{"-m", "1010", "-r", QString::fromStdString(radio.path())} + commands);
  EXPECT_EQ(r.code, 0) << commands.join(' ').toStdString() << "\n" << r.err.substr(0, 2000);
  radio.settle();
  Frames frames = radio.take_frames();
  EXPECT_GE(frames.size(), 2u);
  if (frames.size() < 2) return {};
  EXPECT_EQ(frames.front(), "00 00 00 00 00");
  EXPECT_EQ(frames.back(), "80 80 80 80 80");
  return Frames(frames.begin() + 1, frames.end() - 1);
}

// An account no user or group of this machine has: the tests' other local user.
uid_t unused_uid() {
  for (uid_t uid = 64000; uid < 65000; ++uid)
    if (!::getpwuid(uid) && !::getgrgid(uid)) return uid;
  return 0;
}

// `program` run as `uid` (and a group of the same number), without this
// account's groups.
Ran run_as(uid_t uid, const QString& program, const QStringList& args) {
  const QString id = QString::number(uid);
  return run(QStandardPaths::findExecutable("setpriv"),
             QStringList{"--reuid", id, "--regid", id, "--clear-groups", program} + args);
}

// One party's churn, from a child process running as `uid`: `count`
// connections to the port one after another, the newest `held` of them kept
// open (the oldest closed as each new one is made), none of them saying
// anything. The child's status is 0 when every connection was made.
pid_t churn_as(uid_t uid, quint16 port, int count) {
  constexpr int held = 128;
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only system calls from here on: the parent has threads.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
      ::setresuid(uid, uid, uid) != 0)
    ::_exit(2);
  const sockaddr_in at = loopback(port);
  int open[held];
  for (int& fd : open) fd = -1;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) ::_exit(3);
    int& slot = open[i % held];
    if (slot >= 0) ::close(slot);
    slot = fd;
  }
  ::_exit(0);
}

class KestrelAsRigctld : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_app();
    if (rigctl_program().isEmpty()) GTEST_SKIP() << "rigctl (Hamlib's libhamlib-utils) is missing";
    if (!has_ft736_backend()) GTEST_SKIP() << "this Hamlib has no FT-736R backend as model 1010";
    ASSERT_FALSE(radio.path().empty());
    dir.write("ft736.cfg",
              read_text(std::filesystem::path(KESTREL_SOURCE_DIR) / "examples" / "ft736.cfg"));
    port = free_port();
    kestrel = std::make_unique<Kestrel>(
        dir.path(), QStringList{"--device", QString::fromStdString(radio.path()), "--rigctld",
                                "127.0.0.1:" + QString::number(port)} +
                        more_args);
    ASSERT_TRUE(wait_output("rigctld server listening on 127.0.0.1:" + std::to_string(port)))
        << output;
    // Start-up is over before the server listens; its frames are not the clients'.
    radio.settle();
    radio.take_frames();
  }
  bool wait_output(const std::string& text) {
    return test::run_events_until(
        [&] {
          output += kestrel->output();
          return output.find(text) != std::string::npos;
        },
        wait_ms);
  }
  // rigctl -m 2 against KESTREL.
  Ran client(const QStringList& commands) {
    return run(rigctl_program(),
               QStringList{"-m", "2", "-r", "127.0.0.1:" + QString::number(port)} + commands);
  }
  // The frames the clients' commands sent, without the S-meter polling.
  Frames sent() {
    radio.settle();
    Frames frames = radio.take_frames();
    std::erase_if(frames, [](const std::string& f) {
      return f == "00 00 00 00 E7" || f == "00 00 00 00 F7";
    });
    return frames;
  }
  std::unique_ptr<QTcpSocket> raw_client() {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(s->waitForConnected(wait_ms));
    return s;
  }
  // Sends a line as Gpredict does and waits for `lines` lines of answer.
  static std::string ask(QTcpSocket& s, const std::string& bytes, int lines) {
    s.write(bytes.data(), static_cast<qint64>(bytes.size()));
    s.flush();
    std::string got;
    test::run_events_until(
        [&] {
          s.waitForReadyRead(5);
          got += s.readAll().toStdString();
          return std::count(got.begin(), got.end(), '\n') >= lines;
        },
        wait_ms);
    return got;
  }

  // Skips unless a client can be run as another account.
  void need_another_account() {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a client as another account";
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
      GTEST_SKIP() << "setpriv (util-linux) is missing";
    other = unused_uid();
    if (other == 0) GTEST_SKIP() << "no unused uid from 64000 to 64999";
  }
  // rigctl -m 2 against KESTREL, as the other account.
  Ran other_client(const QStringList& commands) {
    return run_as(other, rigctl_program(),
                  QStringList{"-m", "2", "-r", "127.0.0.1:" + QString::number(port)} + commands);
  }
  // The owner's 1 Hz poller, on one connection through the other account's
  // churn of `connects` connections: every answer arrives.
  void poller_is_served_through_churn(int connects) {
    RigctlLine poller(port);
    ASSERT_TRUE(poller.connected());
    ASSERT_TRUE(poller.send("f\n"));
    ASSERT_TRUE(poller.wait_replies(1, wait_ms));
    const pid_t churn = churn_as(other, port, connects);
    ASSERT_GT(churn, 0);
    int status = -1;
    std::size_t asked = 1;
    // A poll a second, at least five of them, until the churn has ended.
    while (asked < 6 || ::waitpid(churn, &status, WNOHANG) == 0) {
      test::run_events_for(1000);
      ++asked;
      ASSERT_TRUE(poller.send("f\n")) << "cut off after " << asked - 1 << " answers";
      // Each new connection of the churn is looked up and closed or served
      // before the poller's turn comes; in a sanitizer build on a loaded
      // machine that can hold an answer back for seconds. Served is what
      // counts here: every answer arrives on the one connection, none is cut off.
      ASSERT_TRUE(poller.wait_replies(asked, 4 * wait_ms))
          << poller.replies() << " of " << asked << " answers";
    }
    if (status == -1) ::waitpid(churn, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the churn failed: " << status;
    for (const std::string& line : poller.lines()) EXPECT_EQ(line, poller.lines().front());
  }

  QStringList more_args;  // set by a derived fixture before SetUp
  RawPty radio;
  test::TempDir dir;
  quint16 port = 0;
  std::unique_ptr<Kestrel> kestrel;
  std::string output;
  uid_t other = 0;
};

// As Hamlib's rigctld: every local account is served.
struct KestrelAsRigctldForEveryAccount : KestrelAsRigctld {
  KestrelAsRigctldForEveryAccount() { more_args = {"--rigctld-allow-all-local-users"}; }
};

TEST_F(KestrelAsRigctld, GpredictCycleThroughHamlibsClientMatchesItsFt736Backend) {
  const std::pair<const char*, const char*> cycles[] = {
      {"435800000", "145900000"}, {"435800000", "145900000"}, {"435795000", "145905000"}};
  // Through NET rigctl in VFO mode, as Gpredict's newer versions ask for.
  QStringList through{"set_vfo_opt", "1", "chk_vfo", "S", "currVFO", "1", "Main"};
  QStringList direct{"S", "1", "Main"};
  std::vector<std::string> read_back{"1"};
  for (const auto& [down, up] : cycles) {
    through << "F"
            << "currVFO" << down << "f"
            << "currVFO"
            << "I"
            << "currVFO" << up << "i"
            << "currVFO";
    direct << "F" << down << "I" << up;
    read_back.insert(read_back.end(), {down, up});
  }
  Ran r = client(through);
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(lines_of(r.out), read_back);
  const Frames ours = sent();

  // Hamlib's backend sends every set, changed or not, and full duplex on once
  // more at the first uplink (its split call names VFOB, Gpredict said Main).
  const Frames theirs = hamlib_frames(direct);
  EXPECT_EQ(theirs.size(), 8u);
  EXPECT_EQ(ours, joined(aqs_off, changes_only(theirs)));
  EXPECT_EQ(ours, joined(aqs_off, {"00 00 00 00 0E", "43 58 00 00 1E", "14 59 00 00 2E",
                                   "43 57 95 00 1E", "14 59 05 00 2E"}));
}

TEST_F(KestrelAsRigctld, GpredictsOwnLinesOverASocket) {
  auto s = raw_client();
  // Gpredict's duplex cycle: split on at engage, then read, set if changed and
  // read back each side; its frequencies are printed with "%10.0f".
  EXPECT_EQ(ask(*s, "S 1 Main\n", 1), "RPRT 0\n");
  for (int cycle = 0; cycle < 2; ++cycle) {
    EXPECT_EQ(ask(*s, "F  435800000\nf\n", 2), "RPRT 0\n435800000\n");
    EXPECT_EQ(ask(*s, "I  145900000\ni\n", 2), "RPRT 0\n145900000\n");
    EXPECT_EQ(ask(*s, "\x8b\n", 1), "0\n") << "the raw get_dcd byte";
  }
  EXPECT_EQ(ask(*s, "q\n", 1), "RPRT 0\n");
  EXPECT_EQ(sent(), joined(aqs_off, {"00 00 00 00 0E", "43 58 00 00 1E", "14 59 00 00 2E"}));
}

TEST_F(KestrelAsRigctld, ModePttToneShiftAndOffsetSendWhatHamlibsBackendSends) {
  const QStringList full_duplex{"S", "1", "VFOB"};
  // A client's key goes with it: KESTREL's own PTT-off follows the one-shot T 1.
  const Frames unkeyed_as_it_goes{"00 00 00 00 88"};
  struct Case {
    QStringList command;
    QStringList hamlib_first;  // what Hamlib needs first to be in the same arrangement
    Frames ours_first;
    Frames ours_after = {};
  } cases[] = {
      {{"M", "USB", "0"}, {}, aqs_off},
      {{"M", "FM", "0"}, {}, {}},
      {{"M", "FM", "8000"}, {}, aqs_off},  // the narrow form by passband
      {{"M", "CW", "500"}, {}, aqs_off},
      {{"M", "FM", "0"}, {}, {}},
      {{"T", "1"}, {}, {}, unkeyed_as_it_goes},
      {{"T", "1", "T", "0"}, {}, {}},
      {{"C", "885"}, {}, {}},
      {{"U", "TONE", "1"}, {}, aqs_off},
      {{"U", "TSQL", "1"}, {}, aqs_off},
      {{"U", "TSQL", "0"}, {}, {}},
      {{"R", "+"}, {}, {}},
      {{"O", "600000"}, {}, {}},
      {{"R", "-"}, {}, {}},
      {{"R", "0"}, {}, {}},
      {full_duplex, {}, aqs_off},
      {{"M", "USB", "0"}, full_duplex, aqs_off},
      {{"X", "LSB", "0"}, full_duplex, {}},
  };
  std::map<QString, std::size_t> first_frames;
  for (const Case& c : cases) {
    const std::string what = c.command.join(' ').toStdString();
    Ran r = client(c.command);
    ASSERT_EQ(r.code, 0) << what << "\n" << r.err.substr(0, 2000);
    const Frames ours = sent();
    const QString key = c.hamlib_first.join(' ');
    if (!first_frames.count(key)) first_frames[key] = hamlib_frames(c.hamlib_first).size();
    Frames theirs = hamlib_frames(c.hamlib_first + c.command);
    ASSERT_GE(theirs.size(), first_frames[key]) << what;
    theirs.erase(theirs.begin(), theirs.begin() + static_cast<long>(first_frames[key]));
    EXPECT_FALSE(theirs.empty()) << what;
    EXPECT_EQ(ours, joined(joined(c.ours_first, theirs), c.ours_after)) << what;
  }
}

TEST_F(KestrelAsRigctld, AFrequencyOutsideTheInstalledBandsIsRejectedAndNothingGoesOut) {
  // The example configuration installs neither the 220 module nor a converter.
  for (const char* hz : {"200000000", "222100000", "148000010", "2401000000"}) {
    // Hamlib's client reads RPRT -9 as its RIG_ERJCTED and says so.
    Ran r = client({"F", hz});
    const std::string said = r.out + r.err;
    EXPECT_NE(said.find("rig_set_freq returning(-9) Command rejected by the rig"),
              std::string::npos)
        << hz << ": " << said.substr(0, 3000);
    EXPECT_EQ(sent(), Frames{}) << hz;
  }
  auto raw = raw_client();
  EXPECT_EQ(ask(*raw, "F 200000000\nf\n", 2), "RPRT -9\n144200000\n");
  EXPECT_EQ(sent(), Frames{});
  EXPECT_TRUE(
      wait_output("rigctld: receive frequency not sent: the radio has no band at "
                  "200.00000 MHz"))
      << output;
}

TEST_F(KestrelAsRigctld, ReadsAreAnsweredFromTheLastRepliesWithoutAFrame) {
  radio.reply("01 00 00 00 E7");
  radio.settle(200);
  radio.reply("7B 00 00 00 F7");
  radio.settle(200);
  sent();
  Ran r = client({"get_dcd", "l", "RAWSTR", "l", "STRENGTH", "f", "m", "i", "t", "s"});
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"1", "123", "32", "144200000", "FM", "12000",
                                                       "144200000", "0", "0", "VFOA"}));
  EXPECT_TRUE(sent().empty());
}

TEST_F(KestrelAsRigctld, MalformedOversizedAndHalfSentCommandsChangeNothing) {
  auto bad = raw_client();
  const char* lines[] = {"F abc", "F",   "M FOO 0", "\\nonsense", "F 1e400",   "\x01\x02\xff junk",
                         "C 884", "T 9", "O 12345", "S 2 VFOB",   "F 5000000", "I 9000000"};
  for (const char* line : lines) {
    const std::string answer = ask(*bad, std::string(line) + "\n", 1);
    EXPECT_TRUE(answer.starts_with("RPRT -")) << line << ": " << answer;
  }
  auto oversized = raw_client();
  EXPECT_EQ(ask(*oversized, std::string(100000, 'F'), 1), "RPRT -8\n");
  EXPECT_EQ(ask(*oversized, "\nf\n", 1), "144200000\n");
  for (const char* half : {"F 4358", "T 1", "\\set_fr"}) {
    auto cut = raw_client();
    cut->write(half);
    cut->flush();
    test::run_events_for(100);
    cut->abort();
  }
  bad.reset();
  oversized.reset();
  test::run_events_for(300);
  EXPECT_TRUE(sent().empty());
  Ran r = client({"f", "t", "F", "145500000"});
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"144200000", "0"}));
  EXPECT_EQ(sent(), (Frames{"14 55 00 00 01"})) << "and the server still works";
}

TEST_F(KestrelAsRigctld, AddedCommandsAnswerInHamlibsForms) {
  auto s = raw_client();
  struct Case {
    std::string line;
    std::string answer;
  } cases[] = {
      {"\\get_vfo_info VFOA\n", "144200000\nFM\n12000\n0\n0\n"},
      {"+\\get_vfo_info VFOB\n",
       "get_vfo_info: VFOB\nFreq: 144200000\nMode: FM\nWidth: 12000\nSplit: 0\nSatMode: "
       "0\nRPRT 0\n"},
      {"\\get_vfo_list\n", "VFOA VFOB \n"},
      {"+\\get_vfo_list\n", "get_vfo_list:\nVFOs: VFOA VFOB \nRPRT 0\n"},
      {"l ?\n", "RAWSTR STRENGTH \n"},
      {"L ?\n", "\nRPRT 0\n"},
      {"U ?\n", "TONE TSQL SATMODE \nRPRT 0\n"},
      {"M ?\n", "CW USB LSB FM FMN CWN \nRPRT 0\n"},
      {"+M ?\n", "set_mode: ?\nCW USB LSB FM FMN CWN \nRPRT 0\n"},
      {"f;m\n", "144200000\nget_mode:;Mode: FM;Passband: 12000;RPRT 0\n"},
      {"+\\no_such\x01\n", "no_such\\x01:\nRPRT -11\n"},
  };
  for (const Case& c : cases) {
    const int lines = static_cast<int>(std::count(c.answer.begin(), c.answer.end(), '\n'));
    EXPECT_EQ(ask(*s, c.line, lines), c.answer) << c.line;
  }
  const std::string info = ask(*s, "\\get_info\n", 1);
  EXPECT_TRUE(info.starts_with("KESTREL ") && info.ends_with(" for the Yaesu FT-736R\n")) << info;
  const std::string rig = ask(*s, "+\\get_rig_info\n", 10);
  EXPECT_TRUE(
      rig.starts_with("get_rig_info:\nVFO=Main Freq=144200000 Mode=FM Width=12000 RX=1 TX=1\n"))
      << rig;
  EXPECT_TRUE(rig.ends_with("\n\nRPRT 0\n")) << rig;
  const std::string caps = ask(*s, "1\n", 1);
  EXPECT_TRUE(caps.starts_with("Caps dump for model: 1010\n")) << caps;
  // Hamlib's own client reads the lists from what \dump_state told it.
  Ran r = client({"l", "?", "M", "?"});
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
  EXPECT_NE(r.out.find("RAWSTR STRENGTH"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CW USB LSB FM FMN CWN"), std::string::npos) << r.out;
  EXPECT_TRUE(sent().empty()) << "every one of them a read";
}

TEST_F(KestrelAsRigctld, AClientThatHasFinishedSendingGetsItsAnswer) {
  // `printf 'f;m\n' | socat - TCP:...`: socat shuts its sending side at the
  // end of its input and waits for the answer.
  QProcess socat;
  socat.start("socat", {"-", "TCP:127.0.0.1:" + QString::number(port)});
  ASSERT_TRUE(socat.waitForStarted(wait_ms)) << "socat is missing";
  socat.write("F 145500000;f\n");
  socat.closeWriteChannel();
  ASSERT_TRUE(socat.waitForFinished(wait_ms));
  EXPECT_EQ(socat.readAllStandardOutput().toStdString(),
            "RPRT 0\nget_freq:;Frequency: 145500000;RPRT 0\n");
  EXPECT_EQ(sent(), (Frames{"14 55 00 00 01"}));
}

TEST_F(KestrelAsRigctld, AClientThatKeysAndGoesIsUnkeyedAndTheWindowSaysWhy) {
  const std::string why = "the client that keyed the transmitter has gone";
  auto s = raw_client();
  EXPECT_EQ(ask(*s, "T 1\n", 1), "RPRT 0\n");
  EXPECT_EQ(sent(), (Frames{"00 00 00 00 08"}));
  s->abort();
  Frames after;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        radio.pump();
        for (std::string& f : radio.take_frames()) after.push_back(std::move(f));
        return std::find(after.begin(), after.end(), "00 00 00 00 88") != after.end();
      },
      wait_ms))
      << ::testing::PrintToString(after);
  ASSERT_TRUE(wait_output(why)) << output;
  test::run_events_for(200);
  output += kestrel->output();
  std::size_t said = 0;
  for (std::size_t at = output.find(why); at != std::string::npos; at = output.find(why, at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << output;
}

TEST_F(KestrelAsRigctld, TwentyClientsAtOnce) {
  std::vector<std::unique_ptr<QProcess>> clients;
  for (int i = 0; i < 20; ++i) {
    auto p = std::make_unique<QProcess>();
    p->start(rigctl_program(), {"-m", "2", "-r", "127.0.0.1:" + QString::number(port), "f", "m",
                                "get_dcd", "t", "F", "145500000"});
    clients.push_back(std::move(p));
  }
  for (auto& p : clients) {
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString().substr(0, 2000);
    const auto out = lines_of(p->readAllStandardOutput().toStdString());
    ASSERT_EQ(out.size(), 5u);
    EXPECT_TRUE(out[0] == "144200000" || out[0] == "145500000") << out[0];
    EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.end()),
              (std::vector<std::string>{"FM", "12000", "0", "0"}));
  }
  EXPECT_EQ(sent(), (Frames{"14 55 00 00 01"})) << "twenty sets of one frequency: one frame";
  EXPECT_TRUE(kestrel->running());
}

TEST_F(KestrelAsRigctld, SeventyIdleClientsDoNotLockOutANewOne) {
  std::vector<std::unique_ptr<RigctlLine>> idle;
  for (int i = 0; i < 70; ++i) {
    idle.push_back(std::make_unique<RigctlLine>(port));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  RigctlLine newcomer(port);
  ASSERT_TRUE(newcomer.connected());
  ASSERT_TRUE(newcomer.send("f\n"));
  ASSERT_TRUE(newcomer.wait_replies(1, wait_ms));
  EXPECT_EQ(newcomer.lines().front(), "144200000");
  EXPECT_TRUE(kestrel->running());
}

TEST_F(KestrelAsRigctld, CatOffAtTheEndIsKestrelsOwnFrame) {
  ASSERT_TRUE(kestrel->terminate());
  EXPECT_EQ(sent(), (Frames{"00 00 00 00 80"}));
  RawPty other;
  run(rigctl_program(), {"-m", "1010", "-r", QString::fromStdString(other.path()), "f"});
  other.settle();
  EXPECT_EQ(other.take_frames(), (Frames{"00 00 00 00 00", "80 80 80 80 80"}))
      << "Hamlib's backend ends with five 0x80 bytes";
}

TEST_F(KestrelAsRigctld, AnotherAccountReachesNothingAndItsChurnLeavesTheOwnersPollerServed) {
  need_another_account();
  if (IsSkipped()) return;
  for (const QStringList& commands : {QStringList{"F", "146000000"}, QStringList{"T", "1"}}) {
    const Ran r = other_client(commands);
    EXPECT_NE(r.code, 0) << commands.join(' ').toStdString() << ": " << r.out;
  }
  EXPECT_EQ(sent(), Frames{}) << "nothing from the other account on the wire";
  const std::string said =
      "closed a connection from another account (uid " + std::to_string(other) + ") unread";
  ASSERT_TRUE(wait_output(said)) << output;
  poller_is_served_through_churn(1000);
  EXPECT_EQ(sent(), Frames{});
  output += kestrel->output();
  EXPECT_EQ(output.find(said), output.rfind(said)) << "said once for the spell: " << output;
  EXPECT_TRUE(kestrel->running());
}

TEST_F(KestrelAsRigctldForEveryAccount, AnotherAccountIsServedButItsChurnClosesOnlyItsOwnClients) {
  need_another_account();
  if (IsSkipped()) return;
  EXPECT_NE(output.find("takes commands from every account on this machine"), std::string::npos)
      << output;
  const Ran r = other_client({"F", "146000000", "f"});
  EXPECT_EQ(r.code, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(lines_of(r.out), std::vector<std::string>{"146000000"});
  EXPECT_EQ(sent(), (Frames{"14 60 00 00 01"}));
  poller_is_served_through_churn(1000);
  EXPECT_TRUE(kestrel->running());
}

TEST(KestrelRigctldAddress, AnAddressOtherMachinesReachIsWarnedAbout) {
  test::ensure_qt_app();
  RawPty radio;
  test::TempDir dir;
  dir.write("ft736.cfg",
            read_text(std::filesystem::path(KESTREL_SOURCE_DIR) / "examples" / "ft736.cfg"));
  const QString port = QString::number(free_port());
  Kestrel kestrel(dir.path(), {"--device", QString::fromStdString(radio.path()), "--rigctld",
                               "0.0.0.0:" + port});
  std::string output;
  EXPECT_TRUE(test::run_events_until(
      [&] {
        output += kestrel.output();
        return output.find("rigctld server listening") != std::string::npos;
      },
      wait_ms));
  EXPECT_NE(output.find("warning: the rigctld server on 0.0.0.0:" + port.toStdString()),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("any host can then tune the radio and key the transmitter"),
            std::string::npos);
}

// A terrestrial client tunes the downlink with F, then gives an uplink with I:
// full duplex comes on and both go to the virtual radio, the uplink last.
struct RigctldOnTheVirtualRadio : VirtualRadioStation {};

TEST_F(RigctldOnTheVirtualRadio, FThenIFromTerrestrialOperationPutsTheUplinkOnTheRadio) {
  const quint16 port = free_port();
  ASSERT_FALSE(sim.path().empty());
  start(sim.path(), [this] { return sim.frames(); },
        {"--rigctld", "127.0.0.1:" + QString::number(port)});
  std::string output;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        return (output += kestrel->output()).find("rigctld server listening") != std::string::npos;
      },
      wait_ms))
      << output;
  RigClient client(port);
  const std::size_t mark = sent();
  EXPECT_EQ(client.ask("F 145900000\n"), "RPRT 0\n");
  EXPECT_EQ(client.ask("I 435100000\n"), "RPRT 0\n");
  const Frames wire = frames_after(mark, "43 51 00 00 2E");
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(wire.front(), "14 59 00 00 01") << testing::PrintToString(wire);
  const auto duplex_on = std::find(wire.begin(), wire.end(), "00 00 00 00 0E");
  ASSERT_NE(duplex_on, wire.end()) << testing::PrintToString(wire);
  EXPECT_EQ(Frames(duplex_on, wire.end()),
            (Frames{"00 00 00 00 0E", "14 59 00 00 1E", "43 51 00 00 2E"}));
  const sim::RadioState radio = radio_after(frames());
  EXPECT_TRUE(radio.full_duplex);
  EXPECT_EQ(radio.duplex_rx_hz, 145'900'000);
  EXPECT_EQ(radio.duplex_tx_hz, 435'100'000);
  EXPECT_EQ(client.ask("s\n"), "1\n");
}

}  // namespace
}  // namespace kestrel::e2e
