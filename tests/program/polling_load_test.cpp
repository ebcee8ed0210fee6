// An hour of S-meter polling on the virtual radio, in simulated time, after half
// an hour to settle in: Timer1 ticks once a second, the radio answers the
// squelch and the meter query, and the gauge, the busy box, the S-meter log and
// the graph take every reply. Only the log file may grow; the program's memory
// and descriptors stay as they were.
#include <gtest/gtest.h>

#include <cstdio>

#include "features/smeter_graph.hpp"
#include "features/smeter_log.hpp"
#include "operating/frequencies.hpp"
#include "program/startup.hpp"
#include "program/wiring.hpp"
#include "sim/sim_serial_port.hpp"
#include "support/fakes.hpp"
#include "support/resources.hpp"

namespace kestrel::program {
namespace {

using operating::send_rx_freq;

struct OnTheVirtualRadio : test::StationOn<sim::SimSerialPort> {
  OnTheVirtualRadio() {
    program::wire_all(k);
    program::start_program(k);
    answer();
  }
  // The radio's replies, each reaching the program as its own receive notification.
  void answer() {
    while (serial.replies_queued()) serial.deliver();
  }
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock.seconds += 1;
      k.frm_main.Timer1.tick();
      answer();
    }
  }
};

TEST(PollingForAnHour, EveryQueryIsAnsweredAndNothingButTheLogGrows) {
  OnTheVirtualRadio r;
  ASSERT_TRUE(r.k.frm_main.Timer1.enabled()) << "polling is on";
  // On the 2 m FM calling channel, which the virtual radio keeps busy.
  r.k.st.rx_freq_mhz = 145.5;
  send_rx_freq(r.k);
  r.prompts.file_answers = {features::log_file_preset};
  features::logging_start(r.k);
  features::graph_start(r.k);
  int meters = 0, squelches = 0;
  auto meter = r.k.hooks.smeter_reading;
  auto squelch = r.k.hooks.squelch_reading;
  r.k.hooks.smeter_reading = [&, meter](std::uint8_t v) {
    ++meters;
    if (meter) meter(v);
  };
  r.k.hooks.squelch_reading = [&, squelch](std::uint8_t v) {
    ++squelches;
    if (squelch) squelch(v);
  };
  const std::size_t errors = r.k.frm_errors.txt_lines.items().size();

  // Half an hour first: the graph's span fills and starts again, the log is open.
  r.seconds(1800);
  const std::size_t log_before = r.dir.read(features::log_file_preset).size();
  const std::uint64_t frames_before = r.serial.radio().frames();
  const long descriptors_before = test::open_descriptors();
  const std::size_t heap_before = test::heap_in_use();

  r.seconds(3600);
  const std::size_t heap_after = test::heap_in_use();
  EXPECT_EQ(r.serial.radio().frames() - frames_before, 7200u) << "two queries a second";
  EXPECT_EQ(meters, 5400);
  EXPECT_EQ(squelches, 5400);
  EXPECT_FALSE(r.serial.replies_queued());
  EXPECT_EQ(r.k.frm_errors.txt_lines.items().size(), errors) << "nothing went wrong";
  EXPECT_EQ(r.k.frm_diagnostic.txt_busy_value.text(), "1");

  std::printf("[   INFO   ] heap in use: %zu bytes before the hour, %zu after it\n", heap_before,
              heap_after);
  EXPECT_LE(heap_after, heap_before + 1024) << "memory grew with the polling";
  EXPECT_EQ(test::open_descriptors(), descriptors_before);
  // The log took a line for every ten busy replies, CR LF ended.
  const std::string log = r.dir.read(features::log_file_preset);
  EXPECT_GT(log.size(), log_before);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  features::logging_stop(r.k);
}

}  // namespace
}  // namespace kestrel::program
