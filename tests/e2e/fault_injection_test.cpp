// Faults from outside while the real kestrel binary runs on the virtual radio:
// the radio's pseudo-terminal closed under it (and brought back, or its number
// taken by a stranger's terminal), a DDE peer killed in the middle
// of a hot link, timer.dat deleted, cut short and rewritten while the event
// timer reads it. Each time the program says so once, where it says anything,
// and carries on: it still answers on its Info topic and ends cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "e2e/e2e_support.hpp"
#include "e2e/info_line.hpp"
#include "qt/pty_reuse.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

// The station on a virtual radio the test can take away and bring back, pacing
// its frames 1 ms apart rather than 30 so that bursts take moments.
struct Faults : Station {
  Faults() { config = replaced(config, "\r\n30000\r\n", "\r\n1000\r\n"); }
  void start_on(SimOnPty& radio) {
    ASSERT_FALSE(radio.path().empty());
    start(radio.path(), [&radio] { return radio.frames(); });
  }
  // The program on the fixed path `link` the radio keeps pointed at its terminal.
  void start_on_link(const fs::path& link, SimOnPty& radio) {
    ASSERT_FALSE(radio.path().empty());
    start(link.string(), [&radio] { return radio.frames(); });
  }
  // The program still runs and answers on its Info topic.
  void expect_alive() {
    ASSERT_TRUE(kestrel->running()) << said();
    EXPECT_TRUE(info("request", "txt_ext_funct_ctrl").ends_with("\n"));
  }
};

TEST_F(Faults, ThePseudoTerminalClosedUnderTheProgramIsReportedOnceAndOneElsewhereIsLeftAlone) {
  // S-meter polling on: two frames every second.
  config = replaced(example_file("ft736.cfg"), "\r\n30000\r\n", "\r\n1000\r\n");
  const fs::path first_link = dir.path() / "radio-first";
  std::optional<SimOnPty> radio;
  radio.emplace(dir.path() / "first.hex",
                QStringList{"--link", QString::fromStdString(first_link)});
  start_on_link(first_link, *radio);
  ASSERT_TRUE(wait_for_frame(*radio, "00 00 00 00 F7")) << "polling runs";

  radio.reset();  // the radio's side of the terminal goes away, and its link with it
  ASSERT_TRUE(says("CAT frames are dropped")) << said();
  // Polling goes on writing into the dead line for a few seconds more.
  test::run_events_for(3000);
  EXPECT_EQ(count_of(said(), "CAT frames"), 1u) << said();
  expect_alive();

  // Another virtual radio comes up behind another link; the program, still on
  // the path it was given, does not reach for it and does not complain again.
  const fs::path second_link = dir.path() / "radio-second";
  radio.emplace(dir.path() / "second.hex",
                QStringList{"--link", QString::fromStdString(second_link)});
  ASSERT_FALSE(radio->path().empty());
  info("poke", "txt_ext_funct_ctrl", "7");
  info("poke", "txt_ext_freq", "145.5");
  test::run_events_for(2 * 2000 + 500);
  EXPECT_EQ(count_of(said(), "CAT frames"), 1u) << said();
  EXPECT_TRUE(radio->frames().empty());
  expect_alive();
}

TEST_F(Faults, ARadioTakenAwayAndBroughtBackBehindItsLinkIsBroughtUpToDate) {
  config = replaced(example_file("ft736.cfg"), "\r\n30000\r\n", "\r\n1000\r\n");
  const fs::path link = dir.path() / "by-id-radio";
  const QStringList behind_link{"--link", QString::fromStdString(link)};
  std::optional<SimOnPty> radio;
  radio.emplace(dir.path() / "first.hex", behind_link);
  start_on_link(link, *radio);
  ASSERT_TRUE(wait_for_frame(*radio, "00 00 00 00 F7")) << "polling runs";
  // Tuned away from the start-up frequency, so that the radio must be told.
  info("poke", "txt_ext_funct_ctrl", "7");
  info("poke", "txt_ext_freq", "145.5");
  ASSERT_TRUE(wait_for_frame(*radio, "14 55 00 00 01"));

  radio.reset();
  ASSERT_TRUE(says(" is gone (")) << said();
  test::run_events_for(5000);  // the adapter stays out for five seconds
  EXPECT_EQ(count_of(said(), " is gone ("), 1u) << said();

  radio.emplace(dir.path() / "second.hex", behind_link);
  ASSERT_TRUE(says(" is back;")) << said();
  ASSERT_TRUE(wait_for_frame(*radio, "00 00 00 00 F7")) << "polling resumes";
  const Frames wire = radio->frames();
  ASSERT_GE(wire.size(), 3u);
  EXPECT_EQ(Frames(wire.begin(), wire.begin() + 3),
            (Frames{"00 00 00 00 00", "00 00 00 00 8E", "14 55 00 00 01"}))
      << "CAT on, then the current frequency";
  EXPECT_NE(std::find(wire.begin(), wire.end(), "08 00 00 00 07"), wire.end()) << "and mode";
  EXPECT_EQ(count_of(said(), " is gone ("), 1u) << said();
  EXPECT_EQ(count_of(said(), " is back;"), 1u) << said();
  EXPECT_EQ(count_of(said(), "again"), 0u) << said();
  expect_alive();
}

// The radio given by its terminal's own path (--device /dev/pts/N): once it has
// gone, the next terminal to get that number is someone else's (a new terminal
// window) and must not see a byte of CAT or have its line set to 4800 baud.
TEST_F(Faults, APseudoTerminalThatGetsTheRadiosOldNumberIsNotOpened) {
  config = replaced(example_file("ft736.cfg"), "\r\n30000\r\n", "\r\n1000\r\n");
  std::optional<SimOnPty> radio;
  radio.emplace(dir.path() / "first.hex");
  start_on(*radio);
  const std::string radios = radio->path();
  ASSERT_TRUE(wait_for_frame(*radio, "00 00 00 00 F7")) << "polling runs";

  radio.reset();
  ASSERT_TRUE(says(" is gone (")) << said();
  std::optional<test::Pty> stranger = test::pty_at(radios, wait_ms);
  // Another program on this machine (a test running beside this one) may take
  // the number first and keep it: then there is nothing here to show.
  if (!stranger) GTEST_SKIP() << "another program holds the number of " << radios;
  const termios as_opened = stranger->line();

  EXPECT_TRUE(says("the pseudo-terminal " + radios +
                   " went away and a new one at that number is not the radio's; not taken"))
      << said();
  // A tuning command is answered once its frame has gone wherever it goes.
  info("poke", "txt_ext_funct_ctrl", "7");
  info("poke", "txt_ext_freq", "145.5");
  EXPECT_EQ(stranger->received(), "");
  EXPECT_TRUE(test::same_line(stranger->line(), as_opened)) << "its line is as its owner left it";
  EXPECT_EQ(count_of(said(), "not the radio's"), 1u) << said();
  EXPECT_EQ(count_of(said(), " is back;"), 0u) << said();
  expect_alive();
}

TEST_F(Faults, ElevenHundredDdeConnectionsOpenedAndClosedLeaveTheInfoTopicAnswering) {
  SimOnPty radio(dir.path() / "wire.hex");
  start_on(radio);
  // KESTREL keeps the usual 1024 descriptors; this side needs more to hold
  // every connection open at once.
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max < 1200) GTEST_SKIP() << "needs 1200 descriptors, may have " << limit.rlim_max;
  const rlimit saved = limit;
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  const sockaddr_un addr = unix_address(runtime / "kestrel-dde" / "kestrel");
  std::vector<int> held;
  for (int i = 0; i < 1100; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    held.push_back(fd);
    // Blocking: a full backlog holds this side until KESTREL takes one more.
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << i;
  }
  for (int fd : held) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  expect_alive();
  EXPECT_TRUE(fs::exists(runtime / "kestrel-dde" / "kestrel"));
}

// kestrel-dde advise on an item the burst below keeps changing.
class AdvisingClient {
 public:
  AdvisingClient(const fs::path& runtime, const char* item) {
    p_.setProcessEnvironment(tool_environment(runtime));
    p_.start(tool_program(), {"advise", "KESTREL", "Info", item});
  }
  ~AdvisingClient() { kill(); }
  std::size_t values() {
    out_ += p_.readAllStandardOutput().toStdString();
    return static_cast<std::size_t>(std::count(out_.begin(), out_.end(), '\n'));
  }
  void kill() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.kill();  // SIGKILL: no goodbye on the socket
    p_.waitForFinished(2000);
  }

 private:
  QProcess p_;
  std::string out_;
};

TEST_F(Faults, AClientKilledInTheMiddleOfItsHotLinkCostsOnlyItsOwnConnection) {
  SimOnPty radio(dir.path() / "wire.hex");
  start_on(radio);
  AdvisingClient watcher(runtime, "txt_repeater_selection");
  ASSERT_TRUE(test::run_events_until([&] { return watcher.values() >= 1; }, wait_ms));

  // Another client recalls memory after memory; each recall changes the item
  // the watcher holds a hot link on, and the watcher dies half way through.
  InfoLine client(runtime);
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send(client.poke_line("txt_ext_funct_ctrl", "7")));
  constexpr int memories = 200;
  auto memory = [](int i) {
    return "M" + std::to_string(i) + "|" + std::to_string(145 + i % 2) + "." +
           std::to_string(100 + i) + "|0|0|FM|S0|OFF|0|NONE";
  };
  std::string first_half, second_half;
  for (int i = 0; i < memories; ++i)
    (i < memories / 2 ? first_half : second_half) += client.poke_line("txt_ext_mem_sel", memory(i));
  ASSERT_TRUE(client.send(first_half));
  ASSERT_TRUE(client.wait_replies(1 + memories / 4));
  watcher.kill();
  ASSERT_TRUE(client.send(second_half));
  ASSERT_TRUE(client.wait_replies(1 + 1 + memories)) << client.replies();
  const auto& lines = client.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OK POKE txt_ext_mem_sel"), memories);

  EXPECT_TRUE(reads("txt_repeater_selection", memory(memories - 1)));
  // The last memory is the one the radio was left on.
  EXPECT_TRUE(wait_for_frame(radio, "14 62 99 00 01"));
  expect_alive();
}

TEST_F(Faults, WinOrbitKilledInTheMiddleOfItsDopplerStreamEndsTheLinkOnce) {
  SimOnPty radio(dir.path() / "wire.hex");
  start_on(radio);
  std::optional<StandIn> winorbit;
  winorbit.emplace(runtime,
                   QStringList{"winorbit", "trackinginfo", "dopplerhertz=0", "azimuthdegrees=100",
                               "elevationdegrees=20", "modeinfo=", "satellitename=RS-44"});
  ASSERT_TRUE(winorbit->says("serving winorbit|trackinginfo"));
  info("poke", "txt_ext_funct_ctrl", "7");
  info("poke", "txt_ext_sat_sel", "RS-44|435.8|145.9|USB|LSB|0|0|REV|NONE");
  info("poke", "txt_ext_funct_ctrl", "4");
  ASSERT_TRUE(winorbit->says("satellitename=RS-44\n"));

  std::string stream;
  for (int hz = -9000; hz < -7000; hz += 10) stream += "dopplerhertz=" + std::to_string(hz) + "\n";
  const std::size_t mark = sent();
  winorbit->write(stream);
  ASSERT_TRUE(test::run_events_until([&] { return sent() > mark; }, wait_ms)) << "tracking";
  winorbit.reset();  // SIGKILL while the updates still flow

  ASSERT_TRUE(says("WinOrbit")) << said();
  test::run_events_for(1000);
  EXPECT_EQ(count_of(said(), "WinOrbit"), 1u) << said();
  expect_alive();
  // The operator can start WinOrbit tracking again: with nobody there it is
  // reported again, once, and nothing breaks.
  info("poke", "txt_ext_funct_ctrl", "4");
  ASSERT_TRUE(test::run_events_until([&] { return count_of(said(), "WinOrbit") == 2; }, wait_ms))
      << said();
  expect_alive();
}

TEST_F(Faults, TimerDatDeletedCutShortAndRewrittenWhileTheEventTimerRuns) {
  const std::string north_hill = example_line("memory.dat", "North Hill 2m|");
  const std::string calling = example_line("memory.dat", "2m Calling|");
  ASSERT_FALSE(north_hill.empty());
  SimOnPty radio(dir.path() / "wire.hex");
  dir.write("timer.dat", "MEMORY\r\n" + north_hill + "\r\n");
  dir.write("startcfg.dat", "TIMER\r\n");
  start_on(radio);
  ASSERT_TRUE(reads("txt_repeater_selection", north_hill));

  // Gone: the timer waits and says so once.
  fs::remove(dir.path() / "timer.dat");
  test::run_events_for(4000);
  const std::string while_gone = said();
  EXPECT_TRUE(kestrel->running()) << while_gone;

  // Cut short in the middle of the selection, and left so: it is read as it
  // stands, a memory line that cannot be applied, which is reported.
  dir.write("timer.dat", "MEMORY\r\n2m Call");
  test::run_events_for(4000);
  expect_alive();

  // Cut short before the selection: the file ends early, the timer waits.
  dir.write("timer.dat", "MEMORY\r\n");
  test::run_events_for(3200);
  expect_alive();

  // Written whole again: followed within a tick or two.
  const std::size_t mark = sent();
  dir.write("timer.dat", "MEMORY\r\n" + calling + "\r\n");
  Frames f = frames_after(mark, "14 55 00 00 01");
  EXPECT_NE(std::find(f.begin(), f.end(), "14 55 00 00 01"), f.end()) << testing::PrintToString(f);
  EXPECT_TRUE(reads("txt_repeater_selection", calling));
  EXPECT_EQ(radio_after(frames()).frequency_hz, 145'500'000);
  expect_alive();
  // Each fault was reported, none of them more than a few times over eleven seconds of ticks.
  EXPECT_NE(said().find("timer.dat"), std::string::npos) << said();
  EXPECT_LE(count_of(said(), "timer.dat"), 6u) << said();
}

}  // namespace
}  // namespace kestrel::e2e
