// The radio's line as it really is, on the real binary: the virtual radio reads
// the pseudo-terminal at 4800 baud 8N2 (436 bytes a second), so a program that
// writes faster fills the kernel's buffer as on a real line. Pacing 0, so every
// frame goes as soon as the line has room for it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

constexpr const char* cat_off = "00 00 00 00 80";
constexpr const char* ptt_on = "00 00 00 00 08";
constexpr const char* ptt_off = "00 00 00 00 88";
constexpr const char* stopped = "the radio's line has stopped taking data";
constexpr const char* taking_again = "the radio's line takes data again";
constexpr const char* gone = " is gone (";
// A stop of the radio's reading well past the time after which the line counts as stopped.
constexpr int stall_run_ms = 5000;

// The first of `frames` that the radio, taking them in order, would not take
// as a command it knows: cut, shifted or garbled bytes. The index, or the
// number of frames when every one is understood.
std::size_t first_not_understood(const Frames& frames) {
  sim::Ft736 radio;
  std::string words;
  radio.on_frame = [&](const std::string& w) { words = w; };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    words.clear();
    if (frames[i].ends_with("(incomplete)")) return i;
    radio.receive(test::unhex(frames[i]));
    if (words.empty() || words.find("unknown") != std::string::npos ||
        words.find("(ignored)") != std::string::npos)
      return i;
  }
  return frames.size();
}

// Says which frame was not understood, when one was.
std::string which(const Frames& frames, std::size_t i) {
  return i == frames.size() ? ""
                            : "frame " + std::to_string(i) + " of " +
                                  std::to_string(frames.size()) + ": " + frames[i];
}

// Every value of `part` is in `all`, in the same order.
bool appear_in_order(const std::vector<std::int64_t>& all, const std::vector<std::int64_t>& part) {
  auto at = all.begin();
  for (std::int64_t v : part) {
    at = std::find(at, all.end(), v);
    if (at == all.end()) return false;
    ++at;
  }
  return true;
}

struct LineAtRealSpeed : Station {
  void SetUp() override {
    start_unpaced_with_rigctld(sim);
    port = rigctld_port;
  }
  // Ends the program (SIGTERM) and returns the wire once CAT off, the last
  // frame, is on it: once the program has closed the line the radio reads
  // what is left at once.
  Frames end_and_read_the_wire() {
    EXPECT_TRUE(kestrel->terminate(wait_ms)) << said();
    said();
    kestrel.reset();
    return frames_after(0, cat_off);
  }
  // A client that tunes up in 10 Hz steps, one command a line, without
  // waiting for the answers: the program takes one line at a time, each once
  // the frame of the one before has left.
  void flood(RigClient& client) {
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "F " + std::to_string(144'000'000 + 10 * i) + "\n";
    client.send(lines);
  }
  // The reader stops until the line is said to have stopped taking data.
  void stall_the_reader() {
    sim.stall();
    ASSERT_TRUE(says(stopped, platform::SerialPort::stall_ms + wait_ms)) << said();
  }

  // True once the radio has read all the program left on the line.
  bool radio_has_read_everything() {
    return test::run_events_until(
        [&] { return read_text(sim_log).find("peer closed the line") != std::string::npos; },
        wait_ms);
  }

  std::filesystem::path sim_log = dir.path() / "sim.log";
  SimOnPty sim{dir.path() / "wire.hex", {"--real-speed", "--log", QString::fromStdString(sim_log)}};
  quint16 port = 0;
};

TEST_F(LineAtRealSpeed, AClientTuningAsFastAsItIsAnsweredGetsEveryFrameWholeAndNoneKeys) {
  RigClient client(port);
  std::vector<std::int64_t> answered;
  QElapsedTimer run;
  run.start();
  for (std::int64_t hz = 144'000'000; run.elapsed() < 15000; hz += 10) {
    ASSERT_EQ(client.ask("F " + std::to_string(hz) + "\n"), "RPRT 0\n") << hz;
    answered.push_back(hz);
  }
  const Frames all = end_and_read_the_wire();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), cat_off);

  const std::size_t bad = first_not_understood(all);
  EXPECT_EQ(bad, all.size()) << which(all, bad);
  EXPECT_EQ(
      std::find_if(all.begin(), all.end(), [](const std::string& f) { return f.ends_with("08"); }),
      all.end())
      << "no frame keys the transmitter";
  std::vector<std::int64_t> tuned;
  for (const std::string& f : all)
    if (f.ends_with(" 01")) tuned.push_back(frequency_of(f));
  EXPECT_TRUE(appear_in_order(tuned, answered))
      << "every answered frequency reached the radio, in order";
  EXPECT_EQ(said().find(gone), std::string::npos) << said();
  EXPECT_EQ(said().find(stopped), std::string::npos) << "a slow line is no stopped line";
}

TEST_F(LineAtRealSpeed, AReaderStoppedForFiveSecondsIsSaidOnceAndCatOffStillGoesAtTheEnd) {
  RigClient client(port);
  flood(client);
  ASSERT_TRUE(test::run_events_until([&] { return sent() > start_up_frames + 100; }, wait_ms));
  QElapsedTimer stall;
  stall.start();
  stall_the_reader();
  test::run_events_for(static_cast<int>(stall_run_ms - stall.elapsed()));
  sim.resume();
  ASSERT_TRUE(says(taking_again)) << said();

  const Frames all = end_and_read_the_wire();
  EXPECT_EQ(count_of(said(), stopped), 1u) << said();
  EXPECT_EQ(count_of(said(), taking_again), 1u) << said();
  EXPECT_EQ(said().find(gone), std::string::npos) << said();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), cat_off);
  EXPECT_EQ(std::count(all.begin(), all.end(), cat_off), 1);
  EXPECT_EQ(first_not_understood(all), all.size()) << which(all, first_not_understood(all));
}

TEST_F(LineAtRealSpeed, AnEndDuringAStallPutsCatOffOnTheWireOnceTheReaderResumesWithinTheBound) {
  RigClient client(port);
  flood(client);
  stall_the_reader();
  ::kill(static_cast<pid_t>(kestrel->pid()), SIGTERM);
  sim.resume();  // well within the second the program gives a stopped line
  const Frames all = end_and_read_the_wire();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), cat_off);
  EXPECT_EQ(first_not_understood(all), all.size()) << which(all, first_not_understood(all));
  EXPECT_EQ(said().find("did not get out"), std::string::npos) << said();
}

TEST_F(LineAtRealSpeed, AnEndDuringAStallThatLastsEndsAfterTheBoundAndSaysCatOffDidNotGetOut) {
  RigClient client(port);
  flood(client);
  stall_the_reader();
  QElapsedTimer end;
  end.start();
  ASSERT_TRUE(kestrel->terminate(wait_ms)) << said();
  EXPECT_GE(end.elapsed(), 900) << "the stopped line had its second";
  said();
  kestrel.reset();
  EXPECT_NE(said().find("CAT off did not get out within 1 s"), std::string::npos) << said();
  // What the kernel had taken before the stop still reaches the radio, whole
  // but for the part of a frame it may have taken last; CAT off was still in
  // the program, and went with it.
  sim.resume();
  ASSERT_TRUE(radio_has_read_everything());
  const Frames all = frames();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(std::count(all.begin(), all.end(), cat_off), 0);
  EXPECT_GE(first_not_understood(all), all.size() - 1) << which(all, first_not_understood(all));
}

// A rigctld client keys the transmitter, and the program is told to end from
// outside while it is keyed, each way in turn.
TEST_F(LineAtRealSpeed, AnEndWithAClientsKeyOnSendsTransmitOffBeforeCatOff) {
  const struct {
    const char* what;
    std::function<void(LineAtRealSpeed&)> end;
  } ends[] = {
      {"SIGTERM",
       [](LineAtRealSpeed& t) { ::kill(static_cast<pid_t>(t.kestrel->pid()), SIGTERM); }},
      {"SIGINT", [](LineAtRealSpeed& t) { ::kill(static_cast<pid_t>(t.kestrel->pid()), SIGINT); }},
      {"external code 1000",
       [](LineAtRealSpeed& t) { t.info("poke", "txt_ext_funct_ctrl", "1000"); }},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.what);
    std::optional<SimOnPty> radio;
    if (!kestrel) {  // a fresh program on a fresh radio for each way after the first
      radio.emplace(dir.path() / (std::string(end.what) + ".hex"), QStringList{"--real-speed"});
      port = free_port();
      start(radio->path(), [&radio] { return radio->frames(); },
            {"--rigctld", "127.0.0.1:" + QString::number(port)});
    }
    {
      RigClient client(port);
      client.send("T 1\n");
      ASSERT_EQ(client.lines(1), "RPRT 0\n");
      end.end(*this);
      ASSERT_TRUE(kestrel->finished(wait_ms)) << said();
    }
    kestrel.reset();
    const Frames all = frames_after(0, cat_off);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), cat_off);
    const auto last_key = std::find(all.rbegin(), all.rend(), ptt_on);
    ASSERT_NE(last_key, all.rend()) << "the client's key went out";
    EXPECT_NE(std::find(all.rbegin(), last_key, ptt_off), last_key)
        << "transmit off between the key and CAT off " << testing::PrintToString(all);
  }
}

}  // namespace
}  // namespace kestrel::e2e
