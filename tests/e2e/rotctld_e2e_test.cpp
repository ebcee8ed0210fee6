// The real kestrel binary turning Hamlib's dummy rotator (rotctld -m 1) through
// --rotctld, on the virtual radio: what rotctld was told is read from its own
// log, and where the rotator points is read back with Hamlib's client,
// rotctl -m 2. The dummy turns at a few degrees a second, so the positions are
// chosen close together and each is waited for.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

// Enough for the dummy to turn through 130 degrees on a busy machine.
constexpr int turn_ms = 60000;

QString hamlib_program(const char* name) {
  const QString path = QStandardPaths::findExecutable(name);
  // Hamlib's tools come with the build's dependencies; without them this
  // cannot be shown, and that is a fault of the machine, not a pass.
  EXPECT_FALSE(path.isEmpty()) << name << " (Debian's libhamlib-utils, in scripts/deps) is missing";
  return path;
}

// Every thread of the process is stopped ("T" in its /proc stat line).
bool all_threads_stopped(pid_t pid) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool any = false;
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string stat = read_text(task.path() / "stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= stat.size()) return false;
    if (stat[name_end + 2] != 'T') return false;
    any = true;
  }
  return any && !ec;
}

struct Pointing {
  double azimuth = 0, elevation = 0;
};

// rotctld -m 1 on a port, logging every set_pos it takes.
class DummyRotator {
 public:
  explicit DummyRotator(quint16 port) : port_(port) { start(); }
  ~DummyRotator() { kill(); }
  DummyRotator(const DummyRotator&) = delete;
  DummyRotator& operator=(const DummyRotator&) = delete;

  // A fresh daemon, pointing at 0/0, once it answers.
  void start() {
    kill();
    told_.clear();
    log_.clear();
    process_ = std::make_unique<QProcess>();
    process_->start(hamlib_program("rotctld"),
                    {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port_), "-vvvv"});
    ASSERT_TRUE(process_->waitForStarted(wait_ms));
    ASSERT_TRUE(test::run_events_until([&] { return read_back().has_value(); }, wait_ms))
        << "rotctld answers on " << port_;
  }
  void kill() {
    if (!process_) return;
    process_->kill();
    process_->waitForFinished(wait_ms);
    process_.reset();
  }
  // Stops the daemon where it stands: its connections stay open, nothing
  // answers. Its threads stop a moment after the signal; each is waited for.
  void freeze() {
    const auto pid = static_cast<pid_t>(process_->processId());
    ::kill(pid, SIGSTOP);
    ASSERT_TRUE(test::run_events_until([&] { return all_threads_stopped(pid); }, wait_ms));
  }
  // Lets it go on with what it has been sent meanwhile.
  void thaw() { ::kill(static_cast<pid_t>(process_->processId()), SIGCONT); }

  // The positions this daemon has been told, in order ("123.00 45.00").
  const std::vector<std::string>& told() {
    log_ += process_->readAllStandardError().toStdString();
    constexpr std::string_view mark = "rot_set_position called az=";
    std::size_t at;
    while ((at = log_.find(mark)) != std::string::npos) {
      const std::size_t end = log_.find('\n', at);
      if (end == std::string::npos) break;
      std::string line = log_.substr(at + mark.size(), end - at - mark.size());
      const std::size_t el = line.find(" el=");
      if (el != std::string::npos) told_.push_back(line.substr(0, el) + " " + line.substr(el + 4));
      log_.erase(0, end + 1);
    }
    return told_;
  }
  // Waits until the daemon has been told `position`; false after ms.
  bool is_told(const std::string& position, int ms = wait_ms) {
    return test::run_events_until(
        [&] {
          const std::vector<std::string>& t = told();
          return !t.empty() && t.back() == position;
        },
        ms);
  }

  // Where the rotator points, as rotctl -m 2 reads it.
  std::optional<Pointing> read_back() {
    QProcess rotctl;
    rotctl.start(hamlib_program("rotctl"),
                 {"-m", "2", "-r", "127.0.0.1:" + QString::number(port_), "p"});
    if (!rotctl.waitForFinished(wait_ms) || rotctl.exitCode() != 0) {
      rotctl.kill();
      rotctl.waitForFinished(1000);
      return std::nullopt;
    }
    std::istringstream out(rotctl.readAllStandardOutput().toStdString());
    Pointing p;
    if (!(out >> p.azimuth >> p.elevation)) return std::nullopt;
    return p;
  }
  // Waits until the rotator points at az/el (to the dummy's hundredths).
  bool reaches(double azimuth, double elevation, int ms = turn_ms) {
    std::optional<Pointing> at;
    const bool there = test::run_events_until(
        [&] {
          at = read_back();
          return at && std::abs(at->azimuth - azimuth) < 0.015 &&
                 std::abs(at->elevation - elevation) < 0.015;
        },
        ms);
    if (!there && at)
      ADD_FAILURE() << "points at " << at->azimuth << "/" << at->elevation << ", not " << azimuth
                    << "/" << elevation;
    return there;
  }

 private:
  quint16 port_;
  std::unique_ptr<QProcess> process_;
  std::string log_;
  std::vector<std::string> told_;
};

struct WithARotator : Station {
  void start_with_rotator() {
    ASSERT_FALSE(sim.path().empty());
    start(sim.path(), [this] { return sim.frames(); }, {"--rotctld", QString::number(port)});
  }
  // KESTREL's standard error so far, kept.
  const std::string& said() {
    output += kestrel->output();
    return output;
  }
  std::size_t times_said(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = said().find(text); at != std::string::npos;
         at = output.find(text, at + 1))
      ++n;
    return n;
  }
  // A memory of the example 2m calling channel with its antenna position.
  void recall_memory_at(int azimuth, int elevation) {
    info("poke", "txt_ext_mem_sel",
         "Antenna|145.500|" + std::to_string(azimuth) + "|" + std::to_string(elevation) +
             "|FM|S0|OFF|0|NONE");
  }

  // WinOrbit tracking RS-44 from `azimuth` and `elevation`, and KESTREL on
  // the satellite with WinOrbit's doppler, its pointing shown.
  std::unique_ptr<StandIn> winorbit_tracking(const std::string& azimuth,
                                             const std::string& elevation) {
    auto winorbit = std::make_unique<StandIn>(
        kestrel->runtime_dir(), QStringList{"winorbit", "trackinginfo", "dopplerhertz=0",
                                            QString::fromStdString("azimuthdegrees=" + azimuth),
                                            QString::fromStdString("elevationdegrees=" + elevation),
                                            "modeinfo=", "satellitename=RS-44"});
    if (!winorbit->says("serving winorbit|trackinginfo")) return nullptr;
    info("poke", "txt_ext_funct_ctrl", "7");
    info("poke", "txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
    info("poke", "txt_ext_funct_ctrl", "4");
    return winorbit;
  }

  SimOnPty sim{dir.path() / "wire.hex"};
  quint16 port = free_port();
  DummyRotator rotator{port};
  std::string output;
};

TEST_F(WithARotator, AMemoryWithItsAntennaPositionTurnsTheRotatorThere) {
  start_with_rotator();
  // Start-up shows the park position of the example configuration.
  ASSERT_TRUE(rotator.is_told("0.00 0.00")) << said();
  info("poke", "txt_ext_funct_ctrl", "7");
  recall_memory_at(123, 45);
  ASSERT_TRUE(rotator.is_told("123.00 45.00")) << said();
  EXPECT_TRUE(rotator.reaches(123, 45));
  EXPECT_EQ(rotator.told(), (std::vector<std::string>{"0.00 0.00", "123.00 45.00"}));
}

TEST_F(WithARotator, TheRotatorFollowsAWinOrbitPassAndNothingBelowTheHorizonIsSent) {
  start_with_rotator();
  ASSERT_TRUE(rotator.is_told("0.00 0.00")) << said();
  const std::unique_ptr<StandIn> winorbit = winorbit_tracking("4", "-2");
  ASSERT_TRUE(winorbit);
  ASSERT_TRUE(reads("lbl_antenna", " 4|-2")) << "below the horizon before the pass";

  // One item at a time, each waited for, so that every position is shown.
  struct Step {
    const char* update;
    const char* shown;
    const char* told;  // nullptr: nothing sent (below the horizon, or the same to a tenth)
    Pointing at;
  } pass[] = {
      {"elevationdegrees=0.5\n", " 4| 0.5", "4.00 0.50", {4, 0.5}},
      {"azimuthdegrees=6.25\n", " 6.25| 0.5", "6.30 0.50", {6.3, 0.5}},
      {"elevationdegrees=3\n", " 6.25| 3", "6.30 3.00", {6.3, 3}},
      {"azimuthdegrees=8\n", " 8| 3", "8.00 3.00", {8, 3}},
      {"azimuthdegrees=8.01\n", " 8.01| 3", nullptr, {}},
      {"elevationdegrees=-1\n", " 8.01|-1", nullptr, {}},
      {"azimuthdegrees=10\n", " 10|-1", nullptr, {}},
      {"elevationdegrees=2\n", " 10| 2", "10.00 2.00", {10, 2}},
  };
  // The link's first values come one by one, the azimuth before the elevation:
  // the azimuth alone is no position, and the first one is below the horizon.
  std::vector<std::string> expected{"0.00 0.00"};
  for (const Step& step : pass) {
    winorbit->write(step.update);
    ASSERT_TRUE(reads("lbl_antenna", step.shown)) << step.update;
    if (!step.told) continue;
    ASSERT_TRUE(rotator.is_told(step.told)) << step.update << said();
    expected.push_back(step.told);
    EXPECT_TRUE(rotator.reaches(step.at.azimuth, step.at.elevation)) << step.update;
  }
  EXPECT_EQ(rotator.told(), expected)
      << "nothing below the horizon and no repeat reached the rotator";
  info("poke", "txt_ext_funct_ctrl", "40");
}

// WinOrbit gives each moment's azimuth and elevation together, as two items:
// the rotator is told each position once, and never above the 90 it stops at.
TEST_F(WithARotator, EachWinOrbitPositionIsOneCommandAndNoneAboveTheRotatorsTop) {
  start_with_rotator();
  ASSERT_TRUE(rotator.is_told("0.00 0.00")) << said();
  const std::unique_ptr<StandIn> winorbit = winorbit_tracking("2", "85");
  ASSERT_TRUE(winorbit);
  ASSERT_TRUE(rotator.is_told("2.00 85.00")) << said();

  struct Step {
    const char* update;
    const char* told;
  } overhead[] = {
      {"azimuthdegrees=4\nelevationdegrees=88\n", "4.00 88.00"},
      {"elevationdegrees=95\nazimuthdegrees=6\n", "6.00 90.00"},
      {"azimuthdegrees=8\nelevationdegrees=93\n", "8.00 90.00"},
      {"azimuthdegrees=10\nelevationdegrees=87\n", "10.00 87.00"},
  };
  std::vector<std::string> expected{"0.00 0.00", "2.00 85.00"};
  for (const Step& step : overhead) {
    winorbit->write(step.update);
    ASSERT_TRUE(rotator.is_told(step.told)) << step.update << said();
    expected.push_back(step.told);
  }
  EXPECT_EQ(rotator.told(), expected) << "no half-old position and nothing over the top";
  EXPECT_EQ(times_said("refused"), 0u) << said();
  info("poke", "txt_ext_funct_ctrl", "40");
}

TEST_F(WithARotator, ARestartedRotctldIsToldTheCurrentPositionAgain) {
  start_with_rotator();
  info("poke", "txt_ext_funct_ctrl", "7");
  recall_memory_at(10, 5);
  ASSERT_TRUE(rotator.is_told("10.00 5.00")) << said();
  ASSERT_TRUE(rotator.reaches(10, 5));

  rotator.kill();
  const std::string lost =
      "the rotator at 127.0.0.1:" + std::to_string(port) + " cannot be reached";
  ASSERT_TRUE(test::run_events_until([&] { return times_said(lost) > 0; }, wait_ms)) << said();
  rotator.start();
  // Tried again every 5 s: three tries' time.
  ASSERT_TRUE(rotator.is_told("10.00 5.00", 3 * 5000)) << said();
  EXPECT_TRUE(rotator.reaches(10, 5));
  EXPECT_EQ(rotator.told(), std::vector<std::string>{"10.00 5.00"});
  EXPECT_EQ(times_said(lost), 1u) << said();
  EXPECT_EQ(times_said("is connected again"), 1u) << said();
}

struct ParkedAtTheEnd : WithARotator {
  void SetUp() override {
    config = replaced(config, "\r\n0,0\r\n", "\r\n20,10\r\n");
    start_with_rotator();
    info("poke", "txt_ext_funct_ctrl", "7");
    recall_memory_at(25, 12);
    ASSERT_TRUE(rotator.is_told("25.00 12.00")) << said();
  }
  void TearDown() override {}
};

TEST_F(ParkedAtTheEnd, ThePositionGoesOutBeforeTheProgramEnds) {
  ASSERT_TRUE(kestrel->terminate()) << said();
  test::run_events_until([&] { return rotator.told().size() >= 3; }, wait_ms);
  EXPECT_EQ(rotator.told(),
            (std::vector<std::string>{"20.00 10.00", "25.00 12.00", "20.00 10.00"}));
  EXPECT_TRUE(rotator.reaches(20, 10));
}

TEST_F(ParkedAtTheEnd, ARotatorThatNoLongerAnswersHoldsTheEndOnlyAMoment) {
  rotator.freeze();
  // The park position is written; its answer does not come.
  ASSERT_TRUE(kestrel->terminate(wait_ms)) << said();
  EXPECT_FALSE(kestrel->running());
  rotator.thaw();
  ASSERT_TRUE(test::run_events_until([&] { return rotator.told().size() >= 3; }, wait_ms));
  EXPECT_EQ(rotator.told().back(), "20.00 10.00") << "written before the program ended";
}

}  // namespace
}  // namespace kestrel::e2e
