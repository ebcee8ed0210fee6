// What one WinOrbit doppler update costs in the program itself, without the
// pacing pause: from the change of the doppler box on frm_diagnostic to the two
// frames (downlink 1E, uplink 2E) handed to the serial port.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_station.hpp"
#include "operating/selection.hpp"

namespace kestrel {
namespace {

struct Pass : bench::Station {
  std::vector<std::string> doppler_texts;
  Pass() {
    k.st.field_separator = "|";
    k.st.sat_selection = "FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE";
    operating::Parse_sat_selection(k);
    k.frm_diagnostic.txt_winorbit_el.set_text("35.2");
    // A doppler swing of ±10 kHz in steps WinOrbit would deliver, each text
    // different from the one before so that every delivery is a change.
    for (int t = 0; t < 1000; ++t) {
      const double x = t - 500.0;
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", -10000 * x / std::sqrt(x * x + 3600));
      doppler_texts.emplace_back(text);
    }
  }
};

void DopplerUpdate(benchmark::State& state) {
  Pass p;
  const std::uint64_t frames_before = p.serial.frames;
  std::size_t i = 0;
  for (auto _ : state) {
    p.k.frm_diagnostic.txt_winorbit_doppler.set_text(p.doppler_texts[i]);
    i = i + 1 == p.doppler_texts.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(p.serial.last.data());
  }
  state.counters["frames_per_update"] = static_cast<double>(p.serial.frames - frames_before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(DopplerUpdate);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
