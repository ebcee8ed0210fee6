// End-to-end helpers: the real kestrel binary against the virtual FT-736R on a
// pseudo-terminal, with a private data directory and DDE runtime directory, and
// the bytes that crossed the line read back as 5-byte frames.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::e2e {

inline std::filesystem::path build_dir() {
  return std::filesystem::path(KESTREL_BINARY).parent_path();
}

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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
  explicit SimOnPty(const std::filesystem::path& bytes_file) : bytes_file_(bytes_file) {
    test::ensure_qt_app();
    process_.setProgram(QString::fromStdString((build_dir() / "ft736-sim").string()));
    process_.setArguments({"--bytes", QString::fromStdString(bytes_file.string())});
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    path_ = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
  }
  ~SimOnPty() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
  }
  const std::string& path() const { return path_; }
  std::vector<std::string> frames() const { return frames_of(read_text(bytes_file_)); }

 private:
  std::filesystem::path bytes_file_;
  QProcess process_;
  std::string path_;
};

// The kestrel binary, offscreen, in its own data and runtime directories.
class Kestrel {
 public:
  Kestrel(const std::filesystem::path& data_dir, const QStringList& args) {
    test::ensure_qt_app();
    runtime_ = data_dir / ".runtime";
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
    env.remove("FT736DBG");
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
    return process_.waitForFinished(ms) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }
  bool running() const { return process_.state() == QProcess::Running; }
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
inline bool wait_for_frame(const SimOnPty& sim, const std::string& frame, int ms = 8000) {
  return test::run_events_until(
      [&] {
        for (const auto& f : sim.frames())
          if (f == frame) return true;
        return false;
      },
      ms);
}

}  // namespace kestrel::e2e
