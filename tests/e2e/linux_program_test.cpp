// kestrel as a Linux station runs it: the serial device saved from one start to
// the next, no display at all with --headless, and one instance per data
// directory.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <filesystem>
#include <set>

#include "e2e/e2e_support.hpp"
#include "qt/serial_devices.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

// kestrel with nothing of a desktop: no DISPLAY, no platform named.
class Headless {
 public:
  Headless(const fs::path& data_dir, const QStringList& args) {
    test::ensure_qt_app();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FT736DBG"})
      env.remove(name);
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_dir_of(data_dir).string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((data_dir / ".config").string()));
    process_.setProcessEnvironment(env);
    process_.start(
        QString::fromStdString(KESTREL_BINARY),
        QStringList{"--headless", "--data-dir", QString::fromStdString(data_dir.string())} + args);
    process_.waitForStarted(5000);
  }
  ~Headless() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(2000);
  }
  bool says(const std::string& text) {
    return test::run_events_until([&] { return output().find(text) != std::string::npos; },
                                  wait_ms);
  }
  std::string output() {
    said_ += process_.readAllStandardOutput().toStdString();
    said_ += process_.readAllStandardError().toStdString();
    return said_;
  }
  bool terminate() {
    process_.terminate();
    return process_.waitForFinished(wait_ms) && process_.exitCode() == 0;
  }
  // SIGKILL: the program gets no end at all.
  bool kill() {
    process_.kill();
    return process_.waitForFinished(wait_ms) && process_.exitStatus() == QProcess::CrashExit;
  }
  bool running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  std::string said_;
};

struct Ran {
  // Stays -1 when rigctl can't be started or runs out of time, so neither passes for an exit code
  // of 0.
  int code = -1;
  std::string out;
};

// Blocks this process's event loop while it waits, which works because the server answering is in
// another process.
Ran rigctl_f(quint16 port) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("rigctl"),
          {"-m", "2", "-r", "localhost:" + QString::number(port), "f"});
  Ran r;
  if (!p.waitForFinished(wait_ms)) {
    p.kill();
    p.waitForFinished(1000);
    return r;
  }
  r.code = p.exitCode();
  r.out = p.readAllStandardOutput().toStdString();
  return r;
}

TEST(Headless, AMissingDeviceIsSaidOnStandardErrorAndTheRigctldServerAnswersMeanwhile) {
  if (QStandardPaths::findExecutable("rigctl").isEmpty())
    GTEST_SKIP() << "rigctl (Hamlib's libhamlib-utils) is missing";
  test::TempDir dir;
  dir.write("ft736.cfg", example_config_without_polling());
  const fs::path adapter = dir.path() / "usb-FTDI_FT232R-if00-port0";
  const quint16 port = free_port();
  Headless kestrel(dir.path(), {"--device", QString::fromStdString(adapter.string()), "--rigctld",
                                QString::number(port)});
  // The box there is nobody to close is a line, answered as its OK would be.
  ASSERT_TRUE(kestrel.says("kestrel: Cannot open the serial port " + adapter.string() +
                           ": No such file or directory"))
      << kestrel.output();
  EXPECT_TRUE(kestrel.says("[OK]")) << kestrel.output();
  ASSERT_TRUE(kestrel.says("rigctld server listening on 127.0.0.1:" + std::to_string(port)));
  const Ran f = rigctl_f(port);
  EXPECT_EQ(f.code, 0);
  EXPECT_EQ(f.out, "144200000\n") << "the frequency of the window, radio or not";

  // The adapter plugged in later: found by the retry, said once, brought up to date.
  SimOnPty sim(dir.path() / "wire.hex");
  ASSERT_FALSE(sim.path().empty());
  fs::create_symlink(sim.path(), adapter);
  ASSERT_TRUE(kestrel.says("The serial port " + adapter.string() + " is back")) << kestrel.output();
  ASSERT_TRUE(wait_for_frame(sim, "00 00 00 00 89")) << "the shift, last of the state";
  EXPECT_EQ(sim.frames().front(), "00 00 00 00 00") << "CAT on first";
  EXPECT_EQ(radio_after(sim.frames()).frequency_hz, 144'200'000);
  EXPECT_TRUE(kestrel.terminate()) << kestrel.output();
}

TEST(SavedDevice, APathSavedInKestrelConfIsTheLineOfTheNextStart) {
  test::TempDir dir;
  SimOnPty sim(dir.path() / "wire.hex");
  ASSERT_FALSE(sim.path().empty());
  // Saved as Setup, Comm Port and Save Current Setup Configuration save it.
  ASSERT_EQ(qt::QtSerialDevices(QString::fromStdString(
                                    (dir.path() / ".config" / "kestrel" / "kestrel.conf").string()))
                .save(sim.path()),
            "");
  dir.write("ft736.cfg", example_config_without_polling());
  // With no --device given, the path can only come from the saved file.
  Headless kestrel(dir.path(), {});
  // Waits for at least the expected count, and the exact comparison then also catches a surplus
  // frame that has already arrived.
  ASSERT_TRUE(test::run_events_until(
      [&] { return sim.frames().size() >= example_start_up().size(); }, wait_ms))
      << kestrel.output();
  EXPECT_EQ(sim.frames(), example_start_up());
  EXPECT_EQ(dir.read("ft736.cfg"), example_config_without_polling()) << "ft736.cfg untouched";
  EXPECT_TRUE(kestrel.terminate()) << kestrel.output();
}

TEST(NoDisplay, WithoutHeadlessOneLineNamesTheOptionAndTheVariablesAndTheExitIsTwo) {
  test::TempDir dir;
  dir.write("ft736.cfg", example_config_without_polling());
  QProcess kestrel;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_dir_of(dir.path()).string()));
  kestrel.setProcessEnvironment(env);
  kestrel.start(QString::fromStdString(KESTREL_BINARY),
                {"--simulate", "--data-dir", QString::fromStdString(dir.path().string())});
  ASSERT_TRUE(kestrel.waitForFinished(wait_ms));
  EXPECT_EQ(kestrel.exitStatus(), QProcess::NormalExit) << "not Qt's abort";
  EXPECT_EQ(kestrel.exitCode(), 2);
  EXPECT_EQ(kestrel.readAllStandardError().toStdString(),
            "kestrel: no display to open the windows on: set DISPLAY (X11) or WAYLAND_DISPLAY "
            "(Wayland), or run without windows with --headless\n");
}

TEST(SecondInstance, OnTheSameDataDirectoryItNamesTheFirstAndExitsNonZero) {
  test::TempDir dir;
  dir.write("ft736.cfg", example_config_without_polling());
  Kestrel first(dir.path(), {"--simulate"});
  ASSERT_TRUE(test::run_events_until(
      [&] { return fs::exists(first.runtime_dir() / "kestrel-dde" / "kestrel"); }, wait_ms))
      << first.output();

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(first.runtime_dir().string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir.path() / ".config").string()));
  second.setProcessEnvironment(env);
  second.start(
      QString::fromStdString(KESTREL_BINARY),
      {"--headless", "--simulate", "--data-dir", QString::fromStdString(dir.path().string())});
  ASSERT_TRUE(second.waitForFinished(wait_ms));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(second.readAllStandardError().toStdString(),
            "kestrel: KESTREL is already running on the data directory " +
                fs::canonical(dir.path()).string() + " (pid " + std::to_string(first.pid()) +
                "); only one may use it at a time.\n");
  // The first runs on with its DDE service (a request that fails fails the test).
  EXPECT_TRUE(first.running());
  info(first.runtime_dir(), "request", "txt_busy_value");
  EXPECT_TRUE(first.terminate()) << first.output();
}

// The lock files in the runtime directory, by name.
std::set<std::string> lock_files(const fs::path& runtime) {
  std::set<std::string> names;
  for (const auto& f : fs::directory_iterator(runtime)) {
    const std::string name = f.path().filename().string();
    if (name.starts_with(".kestrel-") && name.ends_with(".lock")) names.insert(name);
  }
  return names;
}

// The end leaves the lock files where they are: removing a file is a write that
// a disk kept busy by other programs can hold up for a long while, and the
// kernel lets go of the locks anyway. The next KESTREL on the same data
// directory and radio takes them, after an end by SIGTERM and after a kill that
// gave the program no end at all.
TEST(SecondInstance, OnceTheFirstHasEndedItTakesTheLocksTheFirstLeftInPlace) {
  test::TempDir dir;
  dir.write("ft736.cfg", example_config_without_polling());
  SimOnPty sim(dir.path() / "wire.hex");
  ASSERT_FALSE(sim.path().empty());
  const QStringList args{"--device", QString::fromStdString(sim.path())};
  const std::size_t start_up = example_start_up().size();
  const auto started = [&](std::size_t runs) {
    return test::run_events_until([&] { return sim.frames().size() >= runs * start_up; }, wait_ms);
  };

  std::set<std::string> locks;
  {
    Headless first(dir.path(), args);
    ASSERT_TRUE(started(1)) << first.output();
    locks = lock_files(runtime_dir_of(dir.path()));
    ASSERT_EQ(locks.size(), 2u) << "the data directory's and the radio's";
    EXPECT_TRUE(first.terminate()) << first.output();
  }
  EXPECT_EQ(lock_files(runtime_dir_of(dir.path())), locks) << "the end removed a lock file";

  const std::size_t after_first = sim.frames().size();
  {
    Headless second(dir.path(), args);
    ASSERT_TRUE(test::run_events_until(
        [&] { return sim.frames().size() >= after_first + start_up; }, wait_ms))
        << second.output();
    ASSERT_TRUE(second.running()) << second.output();
    ASSERT_TRUE(second.kill());
  }

  const std::size_t after_second = sim.frames().size();
  Headless third(dir.path(), args);
  ASSERT_TRUE(test::run_events_until([&] { return sim.frames().size() >= after_second + start_up; },
                                     wait_ms))
      << third.output();
  EXPECT_TRUE(third.terminate()) << third.output();
  EXPECT_EQ(lock_files(runtime_dir_of(dir.path())), locks);
}

}  // namespace
}  // namespace kestrel::e2e
