// What one tuning event and one reply cost in the program itself, without the
// pacing pause the radio needs: from the scroll bar's change to the five bytes
// handed to the serial port, and from the receive notification to the gauge.
#include <benchmark/benchmark.h>

#include "bench_station.hpp"

namespace kestrel {
namespace {

struct Bench : bench::Station {
  Bench() {
    // 145 MHz with a 1 kHz step: the whole bar stays inside the 2 m band.
    k.frm_main.opt_2m.select();
    k.st.rx_freq_mhz = k.st.downlink_at_sat = 145.0;
    k.st.step_divisor = 1000;
    k.frm_main.scr_m_tune.set_range(-500, 500);
  }
};

void TuningEvent(benchmark::State& state) {
  Bench b;
  int position = 0;
  for (auto _ : state) {
    position = position >= 500 ? -500 : position + 1;
    b.k.frm_main.scr_m_tune.set_value(position);
    benchmark::DoNotOptimize(b.serial.last.data());
  }
  state.counters["frames_per_event"] =
      static_cast<double>(b.serial.frames) / static_cast<double>(state.iterations());
}
BENCHMARK(TuningEvent);

void ReplyHandler(benchmark::State& state) {
  Bench b;
  const platform::Bytes reply{0x50, 0x00, 0x00, 0x00, 0xF7};
  for (auto _ : state) {
    b.serial.incoming = reply;
    b.serial.on_receive();
    benchmark::DoNotOptimize(b.k.st.smeter_byte);
  }
}
BENCHMARK(ReplyHandler);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
