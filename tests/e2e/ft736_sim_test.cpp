// The virtual radio on a pseudo-terminal, reached the way a real radio is: through
// QtSerialPort, and through Hamlib's own FT-736R backend.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <memory>

#include "qt/event_wait.hpp"
#include "qt/serial_port.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using test::hex;
using test::unhex;

// Starts the simulator as a child process, takes the terminal path from its first line of output
// and opens that path as a serial line. SimProcess owns the child and gathers what it prints, Line
// records what comes back on the port, and the fixture joins the two. Tests write five-byte frames
// and check both ends: the reply blocks on the port and the decoded text from the simulator. The
// path must be known before a Line is built, so the simulator is started with the fixture.
QString sim_binary() {
  return QString::fromStdString(
      (std::filesystem::path(KESTREL_BINARY).parent_path() / "ft736-sim").string());
}

// ft736-sim running with --verbose; its terminal path and what it printed.
class SimProcess {
 public:
  SimProcess() {
    process_.setProgram(sim_binary());
    process_.setArguments({"--verbose"});
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    // Output may arrive in pieces, so this waits for a whole line. Five silent seconds or the
    // child's exit also end the loop, and path_ may then be empty.
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    path_ = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
  }
  ~SimProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
  const std::string& path() const { return path_; }
  // Stops it with SIGTERM; true when it ended cleanly.
  bool stop() {
    process_.terminate();
    // A death by signal counts as CrashExit, so the child has to handle SIGTERM and return 0 for
    // this to be true.
    return process_.waitForFinished(5000) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }
  // Every decoded frame it printed so far, without the time in front.
  QStringList frames() {
    // Reading drains the pipe, so the text is kept in output_ and split afresh on each call; a
    // line cut between two reads is whole the next time.
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    QStringList words;
    for (const QString& line : output_.split('\n', Qt::SkipEmptyParts))
      words << line.section(' ', 1);
    return words;
  }
  // Compares whole lines, not parts of them, and looks at everything printed since the start, so a
  // frame seen earlier satisfies it at once.
  bool wait_for_frame(const QString& words) {
    return test::run_events_until(
        [&] {
          process_.waitForReadyRead(10);
          return frames().contains(words);
        },
        5000);
  }

 private:
  QProcess process_;
  QString output_;
  std::string path_;
};

// The callbacks capture this, so a Line must stay where it was built; connect() hands it out by
// unique_ptr for that reason.
struct Line {
  explicit Line(const std::string& path) : port(path, false) {
    port.on_receive = [this] { blocks.push_back(hex(port.read_all())); };
    port.on_failure = [this](const std::string& reason) { failures.push_back(reason); };
  }
  // Counts blocks since the port was opened, not since this call: a second query waits for 2.
  bool reply_count(std::size_t n) {
    return test::run_events_until([&] { return blocks.size() >= n; }, 3000);
  }
  QtSerialPort port;
  std::vector<std::string> blocks;
  std::vector<std::string> failures;
};

class Ft736SimPty : public testing::Test {
 protected:
  // A line on the virtual radio's terminal, open and with CAT switched on.
  std::unique_ptr<Line> connect(int port_number) {
    auto line = std::make_unique<Line>(sim.path());
    // ASSERT macros cannot be used in a function that returns a value, so a failed open is
    // recorded and the line is returned all the same.
    if (!line->port.open(port_number)) ADD_FAILURE() << line->port.error();
    line->port.write(unhex("00 00 00 00 00"));
    return line;
  }

  // Declared before sim so that the Qt application exists when SimProcess starts its QProcess.
  struct QtReady {
    QtReady() { test::ensure_qt_app(); }
  } qt_ready;
  SimProcess sim;
};

TEST_F(Ft736SimPty, AnswersQueriesThroughTheSerialPort) {
  ASSERT_TRUE(sim.path().starts_with("/dev/pts/")) << sim.path();
  auto line = connect(1);
  EXPECT_EQ(line->port.device(), sim.path());

  ASSERT_TRUE(line->port.write(unhex("00 00 00 00 F7")));
  ASSERT_TRUE(line->reply_count(1));
  // Five bytes as hex pairs with four spaces between them make 5 * 2 + 4 = 14 characters. The
  // first byte is the reading and is left out of the comparison below.
  ASSERT_EQ(line->blocks[0].size(), 14u);
  EXPECT_EQ(line->blocks[0].substr(2), " 00 00 00 F7");

  line->port.write(unhex("14 55 00 00 01"));
  line->port.write(unhex("00 00 00 00 E7"));
  ASSERT_TRUE(line->reply_count(2));
  EXPECT_EQ(line->blocks[1], "01 00 00 00 E7") << "the FM calling channel is busy";
  EXPECT_TRUE(sim.wait_for_frame("frequency 145.50000 MHz"));
  EXPECT_TRUE(line->failures.empty());
  EXPECT_TRUE(sim.stop()) << "SIGTERM ends it cleanly";
}

TEST_F(Ft736SimPty, OffersTheLineAgainAfterThePeerCloses) {
  auto first = connect(1);
  // Half a frame left behind when the peer goes away must not shift the next peer's frames.
  first->port.write(unhex("14 55"));
  ASSERT_TRUE(sim.wait_for_frame("CAT on"));
  first.reset();
  ASSERT_TRUE(sim.wait_for_frame("peer closed the line"));

  // If 14 55 were still buffered, the five zero bytes sent by connect() would be taken as 14 55 00
  // 00 00, and later frames would be off by two bytes.
  auto second = connect(2);
  second->port.write(unhex("43 50 00 00 01"));
  second->port.write(unhex("00 00 00 00 F7"));
  EXPECT_TRUE(second->reply_count(1));
  EXPECT_TRUE(sim.wait_for_frame("frequency 435.00000 MHz"));
}

TEST_F(Ft736SimPty, VanishedLineIsReportedOnceAndLaterWritesFailQuietly) {
  auto line = connect(1);
  ASSERT_TRUE(sim.stop());

  ASSERT_TRUE(test::run_events_until([&] { return !line->failures.empty(); }, 3000));
  EXPECT_FALSE(line->failures[0].empty());
  EXPECT_FALSE(line->port.is_open());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(line->port.write(unhex("00 00 00 00 F7")));
  // Gives late failure reports time to arrive before they are counted.
  test::run_events_for(100);
  EXPECT_EQ(line->failures.size(), 1u) << "no flood of messages";
  EXPECT_TRUE(line->blocks.empty());
}

// Hamlib's FT-736R backend as a real peer: rigctl sets the frequency.
TEST_F(Ft736SimPty, HamlibRigctlSetsTheFrequency) {
  const QString rigctl = QStandardPaths::findExecutable("rigctl");
  if (rigctl.isEmpty()) GTEST_SKIP() << "rigctl (Hamlib) is not installed";
  QProcess list;
  list.start(rigctl, {"-l"});
  ASSERT_TRUE(list.waitForFinished(10000));
  QString model;
  for (const QString& row : QString::fromUtf8(list.readAllStandardOutput()).split('\n'))
    if (row.contains("FT-736R")) model = row.simplified().section(' ', 0, 0);
  if (model.isEmpty()) GTEST_SKIP() << "this Hamlib has no FT-736R backend";

  QProcess run;
  run.start(rigctl, {"-m", model, "-r", QString::fromStdString(sim.path()), "F", "145500000", "l",
                     "RAWSTR"});
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  // This frame ends the session, so the list taken next holds all the frames compared below.
  ASSERT_TRUE(sim.wait_for_frame("CAT off"));
  const QStringList frames = sim.frames();
  // A missing frame gives -1. The first check rules that out for CAT on, and the strict
  // comparisons then fail if a later frame is missing or out of order.
  const auto at = [&](const QString& words) { return frames.indexOf(words); };
  EXPECT_GE(at("CAT on"), 0);
  EXPECT_GT(at("frequency 145.50000 MHz"), at("CAT on"));
  EXPECT_GT(at("CAT off"), at("frequency 145.50000 MHz"));
  // The S-meter reading rigctl printed is the reply's value byte.
  const QStringList printed =
      QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(printed.isEmpty());
  const QString answered = frames.filter("S-meter query, answered ").value(0).section(' ', -1);
  // The simulator's figure is hexadecimal and rigctl's is decimal: a reply shown as 30 must match
  // a printed 48.
  EXPECT_EQ(printed.last().trimmed().toInt(), answered.toInt(nullptr, 16));
}

}  // namespace
}  // namespace kestrel::qt
