// End-to-end helpers: the real kestrel binary against the virtual FT-736R on a
// pseudo-terminal, with a private data directory and DDE runtime directory, and
// the bytes that crossed the line read back as 5-byte frames.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "sim/ft736.hpp"
#include "support/fakes.hpp"
#include "support/free_port.hpp"

namespace kestrel::e2e {

using Frames = std::vector<std::string>;

// How long a test waits for something KESTREL or a tool is to do: generous, for
// a machine that runs many tests at once.
constexpr int wait_ms = 8000;

inline std::filesystem::path build_dir() {
  return std::filesystem::path(KESTREL_BINARY).parent_path();
}

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string example_file(const std::string& name) {
  return read_text(std::filesystem::path(KESTREL_SOURCE_DIR) / "examples" / name);
}

// `text` with the first `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The first line of an example file that starts with `start`, without its line end.
inline std::string example_line(const std::string& name, const std::string& start) {
  std::istringstream in(example_file(name));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(start, 0) == 0) return line;
  }
  return {};
}

// The example ft736.cfg (2 m, 144.200 MHz, FM, callsign N0CALL) with S-meter
// polling off, so that the wire carries only what start-up and the test cause.
inline std::string example_config_without_polling() {
  return replaced(example_file("ft736.cfg"), "\r\n\"TRUE\"\r\n", "\r\n\"FALSE\"\r\n");
}

// The start-up frames on the example configuration, up to the callsign.
inline const Frames& example_start_up_head() {
  static const Frames head{
      "00 00 00 00 00",  // CAT on
      "00 00 00 00 8E",  // full duplex off
      "00 00 00 00 8C",  // digital squelch off
      "00 00 00 00 8C",  // AQS off switches digital squelch off first ...
      "00 00 00 00 8B",  // ... then AQS off
      "14 42 00 00 01",  // receive frequency 144.200 MHz
      "08 00 00 00 07",  // FM
      "00 00 00 00 8A",  // tone squelch off
      "00 00 00 00 89",  // repeater shift simplex
      "00 00 00 00 F9",  // shift amount 0
      "00 00 00 00 0B",  // AQS on for loading
      "4E 30 43 41 05",  // own callsign "N0CA"
      "4C 4C 20 20 F5",  //              "LL  "
  };
  return head;
}

// The frequency a frequency frame carries, in Hz; -1 when its digits are no frequency.
inline std::int64_t frequency_of(const std::string& frame) {
  platform::Bytes b = test::unhex(frame);
  std::optional<std::int64_t> hz = sim::decode_frequency(b.data());
  return hz ? *hz : -1;
}

// How often `text` occurs in `in`.
inline std::size_t count_of(const std::string& in, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++n;
  return n;
}

// Splits a hex byte record ("00 00 00 00 00 00 00 ...") into frames of five.
inline std::vector<std::string> frames_of(const std::string& hex_bytes) {
  std::istringstream in(hex_bytes);
  std::vector<std::string> frames;
  std::string byte, frame;
  int n = 0;
  while (in >> byte) {
    frame += (n ? " " : "") + byte;
    if (++n == 5) {
      frames.push_back(frame);
      frame.clear();
      n = 0;
    }
  }
  if (!frame.empty()) frames.push_back(frame + " (incomplete)");
  return frames;
}

// ft736-sim on a pseudo-terminal, recording every byte it receives.
class SimOnPty {
 public:
  // `extra`: more of ft736-sim's options ("--reply-delay", "0").
  explicit SimOnPty(const std::filesystem::path& bytes_file, const QStringList& extra = {})
      : bytes_file_(bytes_file) {
    test::ensure_qt_app();
    process_.setProgram(QString::fromStdString((build_dir() / "ft736-sim").string()));
    process_.setArguments(QStringList{"--bytes", QString::fromStdString(bytes_file.string())} +
                          extra);
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    path_ = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
  }
  ~SimOnPty() {
    resume();
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
  }
  const std::string& path() const { return path_; }
  std::vector<std::string> frames() const { return frames_of(read_text(bytes_file_)); }
  // SIGUSR1: the radio stops answering, or starts again (--silent starts it silent).
  bool toggle_answering() const {
    return ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1) == 0;
  }
  // The radio stops reading the line (its process stopped), and reads on again.
  void stall() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
  void resume() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

 private:
  std::filesystem::path bytes_file_;
  QProcess process_;
  std::string path_;
};

// A TCP port nobody listens on just now.
using test::free_port;

// A rigctld client on a raw socket.
class RigClient {
 public:
  explicit RigClient(quint16 port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket_.waitForConnected(wait_ms));
  }
  void send(const std::string& bytes) {
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket_.flush();
  }
  // The next `n` lines of answer, waiting up to wait_ms.
  std::string lines(int n) {
    test::run_events_until(
        [&] {
          socket_.waitForReadyRead(5);
          got_ += socket_.readAll().toStdString();
          return std::count(got_.begin(), got_.end(), '\n') >= n;
        },
        wait_ms);
    std::string out;
    for (int i = 0; i < n; ++i) {
      const auto lf = got_.find('\n');
      if (lf == std::string::npos) break;
      out += got_.substr(0, lf + 1);
      got_.erase(0, lf + 1);
    }
    return out;
  }
  // Sends one command line and waits, blocked, for the first line of its
  // answer: a client that sends its next command the moment it has one.
  std::string ask(const std::string& line) {
    send(line);
    auto lf = got_.find('\n');
    for (; lf == std::string::npos && socket_.waitForReadyRead(wait_ms); lf = got_.find('\n'))
      got_ += socket_.readAll().toStdString();
    if (lf == std::string::npos) return {};
    std::string answer = got_.substr(0, lf + 1);
    got_.erase(0, lf + 1);
    return answer;
  }

 private:
  QTcpSocket socket_;
  std::string got_;
};

// The DDE runtime directory of a KESTREL run in `data_dir` (made, private), so
// that stand-ins can be up before KESTREL starts and links to them.
inline std::filesystem::path runtime_dir_of(const std::filesystem::path& data_dir) {
  std::filesystem::path runtime = data_dir / ".runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  return runtime;
}

inline QProcessEnvironment tool_environment(const std::filesystem::path& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  return env;
}
inline QString tool_program() {
  return QString::fromStdString((build_dir() / "kestrel-dde").string());
}

// kestrel-dde poke or request against KESTREL's Info topic, run to its end;
// what it printed. A failure of the tool fails the test.
inline std::string info(const std::filesystem::path& runtime, const std::string& command,
                        const std::string& item,
                        const std::optional<std::string>& value = std::nullopt) {
  QStringList args{QString::fromStdString(command), "KESTREL", "Info",
                   QString::fromStdString(item)};
  if (value) args << QString::fromStdString(*value);
  QProcess tool;
  tool.setProcessEnvironment(tool_environment(runtime));
  tool.start(tool_program(), args);
  const bool ended = tool.waitForFinished(wait_ms);
  EXPECT_TRUE(ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
      << command << " " << item << ": " << tool.readAllStandardError().toStdString();
  if (!ended) {
    tool.kill();
    tool.waitForFinished(1000);
  }
  return tool.readAllStandardOutput().toStdString();
}

// kestrel-dde serve standing in for a tracker: fed lines, its output watched.
class StandIn {
 public:
  // `args`: SERVICE TOPIC ITEM=VALUE...; `escaped` as the tool's --escaped.
  StandIn(const std::filesystem::path& runtime, const QStringList& args, bool escaped = false) {
    p_.setProcessEnvironment(tool_environment(runtime));
    p_.start(tool_program(),
             (escaped ? QStringList{"--escaped"} : QStringList{}) + QStringList{"serve"} + args);
  }
  ~StandIn() {
    p_.kill();
    p_.waitForFinished(2000);
  }
  void write(const std::string& lines) { p_.write(lines.data(), qint64(lines.size())); }
  // True once `text` has appeared on its standard output or error.
  bool says(const std::string& text) {
    return test::run_events_until(
        [&] {
          said_ += p_.readAllStandardOutput().toStdString();
          said_ += p_.readAllStandardError().toStdString();
          return said_.find(text) != std::string::npos;
        },
        wait_ms);
  }

 private:
  QProcess p_;
  std::string said_;
};

// The kestrel binary, in its own data and runtime directories: offscreen, or on
// the X display `display` (":N") where a test must act on its windows.
class Kestrel {
 public:
  // `environment`: more variables for the program ("QT_SCALE_FACTOR=2").
  Kestrel(const std::filesystem::path& data_dir, const QStringList& args,
          const std::string& display = {}, const QStringList& environment = {}) {
    test::ensure_qt_app();
    runtime_ = runtime_dir_of(data_dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb");
    if (!display.empty()) env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
    // The user's own saved serial device must neither steer nor be overwritten by a test.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((data_dir / ".config").string()));
    env.remove("FT736DBG");
    for (const QString& v : environment) env.insert(v.section('=', 0, 0), v.section('=', 1));
    process_.setProcessEnvironment(env);
    process_.setProgram(QString::fromStdString(KESTREL_BINARY));
    process_.setArguments(QStringList{"--data-dir", QString::fromStdString(data_dir.string())} +
                          args);
    process_.start();
    process_.waitForStarted(5000);
  }
  ~Kestrel() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
  // SIGTERM; true when the program ended by itself with status 0.
  bool terminate(int ms = 5000) {
    process_.terminate();
    return finished(ms);
  }
  // True when the program has ended by itself with status 0 within ms.
  bool finished(int ms = 5000) {
    return process_.waitForFinished(ms) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }
  bool running() const { return process_.state() == QProcess::Running; }
  qint64 pid() const { return process_.processId(); }
  std::string output() {
    return process_.readAllStandardOutput().toStdString() +
           process_.readAllStandardError().toStdString();
  }
  const std::filesystem::path& runtime_dir() const { return runtime_; }

 private:
  std::filesystem::path runtime_;
  QProcess process_;
};

// Waits (turning the event loop) until the sim has seen `frame`, or ms pass.
inline bool wait_for_frame(const SimOnPty& sim, const std::string& frame, int ms = wait_ms) {
  return test::run_events_until(
      [&] {
        for (const auto& f : sim.frames())
          if (f == frame) return true;
        return false;
      },
      ms);
}

// The start-up on the example configuration as it reaches the wire: the head,
// then the end of the AQS load.
inline Frames example_start_up() {
  Frames all = example_start_up_head();
  all.push_back("00 00 00 00 8C");  // digital squelch off
  all.push_back("00 00 00 00 8B");  // AQS off
  return all;
}

// The radio's state once it has taken these frames, decoded as the virtual radio does.
inline sim::RadioState radio_after(const Frames& frames) {
  sim::Ft736 radio;
  for (const std::string& f : frames) radio.receive(test::unhex(f));
  return radio.state();
}

// The radio set to the North Hill 2m repeater of examples/memory.dat: 145.650
// MHz FM, 600 kHz down, the 88.5 Hz tone sent on transmit.
inline void expect_north_hill(const sim::RadioState& r) {
  EXPECT_FALSE(r.full_duplex);
  EXPECT_EQ(r.frequency_hz, 145'650'000);
  EXPECT_EQ(r.mode, sim::Mode::FM);
  EXPECT_EQ(r.shift, '-');
  EXPECT_EQ(r.shift_hz, 600'000);
  EXPECT_EQ(r.ctcss, sim::Ctcss::Encode);
  EXPECT_EQ(sim::tone_of(r.tone_code), 88.5);
}

// KESTREL with polling off, so that the wire carries only what start-up, the
// start-up file and the test's commands cause, on a line given by the test, and
// its Info topic up. A test may change `config` and write other data files into
// `dir` before it starts KESTREL.
struct Station : ::testing::Test {
  // KESTREL with no pacing pause on `radio`, offering rigctld on a free port
  // (kept in rigctld_port): the fastest a client can drive the line.
  void start_unpaced_with_rigctld(const SimOnPty& radio) {
    config = replaced(config, "\r\n30000\r\n", "\r\n0\r\n");
    rigctld_port = free_port();
    ASSERT_FALSE(radio.path().empty());
    start(radio.path(), [&radio] { return radio.frames(); },
          {"--rigctld", "127.0.0.1:" + QString::number(rigctld_port)});
  }
  quint16 rigctld_port = 0;
  // `extra`: more of kestrel's options.
  void start(const std::string& device, const std::function<Frames()>& wire,
             const QStringList& extra = {}) {
    frames = wire;
    dir.write("ft736.cfg", config);
    kestrel.emplace(dir.path(), QStringList{"--device", QString::fromStdString(device)} + extra,
                    display, environment);
    ASSERT_TRUE(test::run_events_until(
        [&] { return std::filesystem::exists(runtime / "kestrel-dde" / "kestrel"); }, wait_ms))
        << kestrel->output();
    ASSERT_TRUE(test::run_events_until([&] { return sent() >= start_up_frames; }, wait_ms))
        << "start-up done";
    Frames all = frames();
    EXPECT_EQ(Frames(all.begin(), all.begin() + static_cast<long>(start_up_frames)),
              example_start_up());
  }
  void TearDown() override {
    if (!kestrel) return;
    EXPECT_TRUE(kestrel->terminate()) << kestrel->output();
  }

  // kestrel-dde poke or request against KESTREL, run to its end; the value printed.
  std::string info(const char* command, const char* item,
                   const std::optional<std::string>& value = std::nullopt) {
    return e2e::info(runtime, command, item, value);
  }
  // Requests `item` until it reads `value` (a line of its own), or wait_ms pass.
  bool reads(const char* item, const std::string& value) {
    return test::run_events_until([&] { return info("request", item) == value + "\n"; }, wait_ms);
  }
  // The frames on the wire from index `from` on, once `last` is among them.
  Frames frames_after(std::size_t from, const std::string& last) {
    Frames tail;
    test::run_events_until(
        [&] {
          Frames all = frames();
          tail.assign(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
          return std::find(tail.begin(), tail.end(), last) != tail.end();
        },
        wait_ms);
    return tail;
  }
  // At least n frames on the wire from index `from` on, and what follows at once.
  Frames frames_count(std::size_t from, std::size_t n) {
    test::run_events_until([&] { return sent() >= from + n; }, wait_ms);
    test::run_events_for(200);
    Frames all = frames();
    return Frames(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }
  // The whole frames on the wire so far.
  std::size_t sent() {
    const Frames all = frames();
    return static_cast<std::size_t>(std::count_if(
        all.begin(), all.end(), [](const std::string& f) { return !f.ends_with("(incomplete)"); }));
  }
  // Everything the program has printed so far (the error window's lines among
  // it), kept after it has ended.
  const std::string& said() {
    if (kestrel) said_ += kestrel->output();
    return said_;
  }
  // True once the program has printed `text`.
  bool says(const std::string& text, int ms = wait_ms) {
    return test::run_events_until([&] { return said().find(text) != std::string::npos; }, ms);
  }

  test::TempDir dir;
  std::filesystem::path runtime = runtime_dir_of(dir.path());
  std::string config = example_config_without_polling();
  // More of the program's environment ("QT_SCALE_FACTOR=2").
  QStringList environment;
  const std::size_t start_up_frames = example_start_up().size();
  std::function<Frames()> frames;
  std::optional<Kestrel> kestrel;
  std::string display;  // the X display KESTREL is shown on; empty: offscreen
  std::string said_;
};

// The station on ft736-sim, the virtual radio on a pseudo-terminal.
struct VirtualRadioStation : Station {
  void start_on_the_virtual_radio() {
    ASSERT_FALSE(sim.path().empty());
    start(sim.path(), [this] { return sim.frames(); });
  }
  SimOnPty sim{dir.path() / "wire.hex"};
};

}  // namespace kestrel::e2e
