// A scripted operating session through the external interface, as another
// program drives KESTREL: external control on, a sweep over 2 m reading the busy
// value after each frequency, a memory recall, a satellite selection, release.
// The real binary runs on the virtual radio; after every command the frames on
// the wire are decoded as the radio decodes them, and the busy value KESTREL
// publishes is held against the virtual radio's own signal model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

constexpr const char* squelch_query = "00 00 00 00 E7";
constexpr const char* meter_query = "00 00 00 00 F7";
// The client marks the busy value unread before each command, so a reading
// after it is always the reply to that command's query.
constexpr const char* unread = "-";

std::int64_t hz_of(double mhz) { return std::llround(mhz * 1e6); }

// What the virtual radio's squelch says on this frequency: "1" busy, "0" quiet.
std::string busy_at(std::int64_t hz) { return sim::signal_at(hz, 0, false).squelch ? "1" : "0"; }

struct ExternalSession : VirtualRadioStation {
  void SetUp() override { start_on_the_virtual_radio(); }

  // Pokes a command box; the frames it caused, up to its status queries.
  Frames command(const char* item, const std::string& value) {
    info("poke", "txt_busy_value", unread);
    const std::size_t mark = sent();
    info("poke", item, value);
    return frames_after(mark, meter_query);
  }
  // The busy value once the reply to the last command's squelch query is in.
  std::string busy() {
    std::string value;
    test::run_events_until(
        [&] {
          value = info("request", "txt_busy_value");
          return value != std::string(unread) + "\n";
        },
        wait_ms);
    return value.substr(0, value.find('\n'));
  }
  sim::RadioState radio() { return radio_after(frames()); }
};

TEST_F(ExternalSession, SweepMemorySatelliteRelease) {
  // Before external control is on, a frequency is not obeyed: the first frames
  // after this poke are those of the first frequency of the sweep.
  const std::size_t before = sent();
  info("poke", "txt_ext_freq", "145.5");
  info("poke", "txt_ext_funct_ctrl", "7");

  // A sweep up 2 m across the virtual radio's quiet and busy channels (the SSB
  // calling frequency, the FM calling channel and the simplex channel, each
  // also a little off its centre).
  bool first = true;
  for (double mhz : {144.100, 144.200, 144.300, 145.495, 145.520, 146.515, 147.000}) {
    SCOPED_TRACE(mhz);
    const std::int64_t hz = hz_of(mhz);
    Frames f = command("txt_ext_freq", std::to_string(mhz));
    if (first) {
      Frames all = frames();
      EXPECT_EQ(Frames(all.begin() + static_cast<long>(before), all.end()), f)
          << "nothing for the frequency poked before external control";
      first = false;
    }
    ASSERT_EQ(f.size(), 3u) << testing::PrintToString(f);
    EXPECT_EQ(frequency_of(f[0]), hz);
    EXPECT_EQ(f[0].substr(12), "01");
    EXPECT_EQ(f[1], squelch_query);
    EXPECT_EQ(f[2], meter_query);
    sim::RadioState r = radio();
    EXPECT_EQ(r.frequency_hz, hz);
    EXPECT_FALSE(r.full_duplex);
    EXPECT_EQ(busy(), busy_at(r.receive_hz()));
  }

  // A repeater from the memory file: frequency, shift and tone on the radio.
  const std::string north_hill = example_line("memory.dat", "North Hill 2m|");
  Frames f = command("txt_ext_mem_sel", north_hill);
  ASSERT_GE(f.size(), 3u);
  EXPECT_EQ(Frames(f.end() - 2, f.end()), (Frames{squelch_query, meter_query}));
  sim::RadioState r = radio();
  expect_north_hill(r);
  EXPECT_EQ(busy(), busy_at(r.receive_hz()));
  EXPECT_EQ(info("request", "txt_repeater_selection"), north_hill + "\n");

  // A satellite: full duplex on the inverting RS-44 transponder.
  const std::string rs44 = example_line("satdata.dat", "RS-44|");
  f = command("txt_ext_sat_sel", rs44);
  ASSERT_GE(f.size(), 3u);
  EXPECT_EQ(Frames(f.end() - 2, f.end()), (Frames{squelch_query, meter_query}));
  r = radio();
  EXPECT_TRUE(r.full_duplex);
  EXPECT_EQ(r.duplex_rx_hz, 435'640'000);
  EXPECT_EQ(r.duplex_tx_hz, 145'965'000);
  EXPECT_EQ(r.duplex_rx_mode, sim::Mode::USB);
  EXPECT_EQ(r.duplex_tx_mode, sim::Mode::LSB);
  EXPECT_EQ(r.ctcss, sim::Ctcss::Off);
  EXPECT_EQ(busy(), busy_at(r.receive_hz()));
  EXPECT_EQ(info("request", "txt_sat_selection"), rs44 + "\n");

  // Release: function 0 ends external control and returns to terrestrial
  // operation. A frequency is no longer obeyed; the function box still is (200:
  // priority channel 1, 146.520 FM), and its frames are the next on the wire.
  std::size_t mark = sent();
  info("poke", "txt_ext_funct_ctrl", "0");
  f = frames_after(mark, "00 00 00 00 8E");
  EXPECT_EQ(f.front(), "00 00 00 00 8E") << "full duplex off first " << testing::PrintToString(f);
  EXPECT_FALSE(radio().full_duplex);
  mark = sent();
  info("poke", "txt_ext_freq", "145.5");
  info("poke", "txt_ext_funct_ctrl", "200");
  f = frames_after(mark, "14 65 20 00 01");
  EXPECT_EQ(std::count(f.begin(), f.end(), "14 55 00 00 01"), 0) << testing::PrintToString(f);
  EXPECT_EQ(radio().frequency_hz, 146'520'000);
}

}  // namespace
}  // namespace kestrel::e2e
