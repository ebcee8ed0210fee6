// Load on the real binary, on the virtual radio with the pacing pause set to 0
// so that the program itself is what is measured: 10 000 DDE pokes and 10 000
// rigctld commands in bursts, each a new receive frequency. Every one is
// answered and reaches the wire, in the order it was sent, and the program's
// memory and descriptors stay level from the first burst to the last. Then at
// the default pacing, two clients at once, one of them flooding: the other is
// served between the flood's frames, not after them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"
#include "e2e/info_line.hpp"
#include "support/free_port.hpp"

namespace kestrel::e2e {
namespace {

constexpr int total = 10000, burst = 500;
constexpr int load_wait_ms = 120000;

// The n-th frequency of the run, in 10 Hz units above 144 MHz: all in the 2 m
// band, so that each one is a single frequency frame.
std::int64_t hertz_of(int n) { return 144'000'000 + 10LL * (n + 1); }

struct Load : VirtualRadioStation {
  Load() { config = replaced(config, "\r\n30000\r\n", "\r\n0\r\n"); }

  void start_with(const QStringList& extra) {
    ASSERT_FALSE(sim.path().empty());
    frames = [this] { return sim.frames(); };
    dir.write("ft736.cfg", config);
    kestrel.emplace(dir.path(),
                    QStringList{"--device", QString::fromStdString(sim.path())} + extra);
    ASSERT_TRUE(test::run_events_until([&] { return sent() >= start_up_frames; }, wait_ms))
        << kestrel->output();
  }
  // The receive-frequency frames (operation 01) on the wire since `from`, as hertz.
  std::vector<std::int64_t> tuned_since(std::size_t from) {
    std::vector<std::int64_t> hz;
    const Frames all = frames();
    for (std::size_t i = from; i < all.size(); ++i)
      if (all[i].ends_with(" 01")) hz.push_back(frequency_of(all[i]));
    return hz;
  }
  // Waits until `count` tuning frames have arrived since `from`.
  bool tuned(std::size_t from, std::size_t count) {
    return test::run_events_until([&] { return tuned_since(from).size() >= count; }, load_wait_ms);
  }
  void expect_in_order(std::size_t from) {
    const std::vector<std::int64_t> hz = tuned_since(from);
    ASSERT_EQ(hz.size(), static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i)
      ASSERT_EQ(hz[static_cast<std::size_t>(i)], hertz_of(i)) << "command " << i;
  }

  struct Held {
    long rss_kb, descriptors;
  };
  static Held held(pid_t pid) { return {test::resident_kb(pid), test::open_descriptors(pid)}; }

  // Runs the whole load in bursts on `client`: `lines_of(first)` is the burst
  // starting with command `first`, `replies_before` the replies the client had
  // before it, `answer` the reply each command must get. Then checks that every
  // command was answered and reached the wire in order, and that the program
  // stayed level from the first burst to the last.
  void run(LineSocket& client, pid_t pid, std::size_t replies_before,
           const std::function<std::string(int)>& lines_of, const std::string& answer,
           const char* what) {
    const std::size_t mark = sent();
    auto one_burst = [&](int first) {
      return client.send(lines_of(first)) &&
             client.wait_replies(replies_before + static_cast<std::size_t>(first + burst),
                                 load_wait_ms);
    };
    ASSERT_TRUE(one_burst(0));
    const Held before = held(pid);
    QElapsedTimer clock;
    clock.start();
    for (int first = burst; first < total; first += burst)
      ASSERT_TRUE(one_burst(first)) << "burst from " << first;
    const double seconds = static_cast<double>(clock.elapsed()) / 1000;
    ASSERT_TRUE(tuned(mark, total));
    const Held after = held(pid);

    EXPECT_EQ(std::count(client.lines().begin(), client.lines().end(), answer), total);
    expect_in_order(mark);
    std::printf(
        "[   INFO   ] %d %s in %.2f s: %.0f a second; resident %ld kB after the first burst, "
        "%ld kB after the last; %ld descriptors, then %ld\n",
        total - burst, what, seconds, (total - burst) / seconds, before.rss_kb, after.rss_kb,
        before.descriptors, after.descriptors);
    // Level: the descriptors exactly, resident memory within what the allocator
    // may keep. Under the sanitizers resident memory says nothing (freed blocks
    // are held back by the hundred megabytes), and the leak check stands for it.
    EXPECT_EQ(after.descriptors, before.descriptors);
    if (!test::sanitized()) {
      EXPECT_LE(after.rss_kb, before.rss_kb + 2048);
    }
    EXPECT_TRUE(kestrel->running());
  }
};

TEST_F(Load, TenThousandDdePokesInBurstsAreEachAppliedInOrder) {
  start_with({});
  InfoLine client(runtime);
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send(client.poke_line("txt_ext_funct_ctrl", "7")));
  ASSERT_TRUE(client.wait_replies(2));
  // Each poke tunes, then asks for the squelch status and the S-meter, as a
  // client that reads them back expects.
  auto pokes = [&client](int first) {
    std::string lines;
    for (int i = first; i < first + burst; ++i) {
      char mhz[32];
      std::snprintf(mhz, sizeof mhz, "%.5f", static_cast<double>(hertz_of(i)) / 1e6);
      lines += client.poke_line("txt_ext_freq", mhz);
    }
    return lines;
  };
  run(client, client.server_pid(), 2, pokes, "OK POKE txt_ext_freq", "DDE pokes");
}

using test::free_port;

TEST_F(Load, TenThousandRigctldCommandsInBurstsAreEachAppliedInOrder) {
  const std::uint16_t port = free_port();
  start_with({"--rigctld", QString("127.0.0.1:%1").arg(port)});
  // The port is open once start-up has come to the server.
  std::optional<RigctlLine> client;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        client.emplace(port);
        return client->connected();
      },
      wait_ms));
  const InfoLine info_client(runtime);  // to tell the program's process
  auto commands = [](int first) {
    std::string lines;
    for (int i = first; i < first + burst; ++i) lines += "F " + std::to_string(hertz_of(i)) + "\n";
    return lines;
  };
  run(*client, info_client.server_pid(), 0, commands, "RPRT 0", "rigctld commands");
}

// At the configuration's own pacing (30 ms a frame), a rigctld client floods
// the program with frequencies in one write while a DDE client pokes one at a
// time, each after the last was answered.
struct PacedLoad : VirtualRadioStation {};

TEST_F(PacedLoad, AClientWaitingItsTurnIsServedBetweenTheFramesOfAFlood) {
  const std::uint16_t port = free_port();
  ASSERT_FALSE(sim.path().empty());
  start(sim.path(), [this] { return sim.frames(); },
        {"--rigctld", QString("127.0.0.1:%1").arg(port)});
  std::optional<RigctlLine> flooder;
  ASSERT_TRUE(test::run_events_until(
      [&] {
        flooder.emplace(port);
        return flooder->connected();
      },
      wait_ms));
  InfoLine polite(runtime);
  ASSERT_TRUE(polite.connected());
  ASSERT_TRUE(polite.send(polite.poke_line("txt_ext_funct_ctrl", "7")));
  ASSERT_TRUE(polite.wait_replies(2));
  const std::size_t mark = sent();

  // The flood: 200 frequencies in 144 MHz; the polite client's ten in 145 MHz.
  constexpr int flood = 200, turns = 10;
  std::string lines;
  for (int i = 0; i < flood; ++i) lines += "F " + std::to_string(hertz_of(i)) + "\n";
  ASSERT_TRUE(flooder->send(lines));
  auto polite_hz = [](int i) { return 145'000'000 + 10'000LL * (i + 1); };
  for (int i = 0; i < turns; ++i) {
    char mhz[32];
    std::snprintf(mhz, sizeof mhz, "%.5f", static_cast<double>(polite_hz(i)) / 1e6);
    ASSERT_TRUE(polite.send(polite.poke_line("txt_ext_freq", mhz)));
    ASSERT_TRUE(polite.wait_replies(3 + static_cast<std::size_t>(i), load_wait_ms)) << i;
  }
  // Each poke was answered once its frame had left, so all ten are on the
  // wire, and the flood is still going.
  Frames wire = frames();
  std::vector<std::int64_t> flood_seen, polite_seen;
  for (std::size_t i = mark; i < wire.size(); ++i) {
    if (!wire[i].ends_with(" 01")) continue;
    const std::int64_t hz = frequency_of(wire[i]);
    (hz >= 145'000'000 ? polite_seen : flood_seen).push_back(hz);
  }
  ASSERT_EQ(polite_seen.size(), static_cast<std::size_t>(turns));
  for (int i = 0; i < turns; ++i) EXPECT_EQ(polite_seen[static_cast<std::size_t>(i)], polite_hz(i));
  EXPECT_LT(flood_seen.size(), static_cast<std::size_t>(flood)) << "served before the flood ended";

  // The flood comes through whole, in its order, every command answered.
  ASSERT_TRUE(flooder->wait_replies(flood, load_wait_ms));
  EXPECT_EQ(std::count(flooder->lines().begin(), flooder->lines().end(), "RPRT 0"), flood);
  // The last answer can come before the radio has noted the last frame.
  auto flood_on_wire = [&] {
    flood_seen.clear();
    wire = frames();
    for (std::size_t i = mark; i < wire.size(); ++i)
      if (wire[i].ends_with(" 01") && frequency_of(wire[i]) < 145'000'000)
        flood_seen.push_back(frequency_of(wire[i]));
    return flood_seen.size() >= static_cast<std::size_t>(flood);
  };
  ASSERT_TRUE(test::run_events_until(flood_on_wire, wait_ms));
  ASSERT_EQ(flood_seen.size(), static_cast<std::size_t>(flood));
  for (int i = 0; i < flood; ++i) EXPECT_EQ(flood_seen[static_cast<std::size_t>(i)], hertz_of(i));
}

}  // namespace
}  // namespace kestrel::e2e
