// The starting point of the satellite tests: the operator on 2 m at 144.2 MHz,
// FM, 5 kHz step, has pressed "Satellite" and has the Satellite Selection window
// in front of him; nothing has been sent since.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operating/selection.hpp"
#include "sim/ft736.hpp"
#include "support/fakes.hpp"

namespace kestrel::operating {

using Frames = std::vector<std::string>;

struct SatelliteRig {
  test::Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  ui::DiagnosticWindow& diag = r.k.frm_diagnostic;

  SatelliteRig() {
    st.band_freq = {144.2, 432.1, 222.1, 50.125, 1296.1};
    st.field_separator = "|";
    st.afc_step_mhz = 0.0001;
    st.meter_hyst_low = app::Variant::number(40);
    st.meter_hyst_high = app::Variant::number(60);
    st.parallel_port_address = 888;
    m.opt_2m.select();
    m.opt_5khz.select();
    st.step_divisor = 200;
    st.rx_freq_mhz = st.downlink_at_sat = 144.2;
    st.tx_freq_mhz = st.uplink_at_sat = 144.2;
    m.cmd_sat_mode.click();
    r.take_frames();
  }

  void apply(const std::string& selection) {
    st.sat_selection = selection;
    operating::Parse_sat_selection(r.k);
  }
  // WinOrbit's boxes on the diagnostic window, as its hot links fill them.
  void winorbit(const std::string& elevation, const std::string& doppler_hz) {
    diag.txt_winorbit_el.set_text(elevation);
    diag.txt_winorbit_doppler.set_text(doppler_hz);
  }
  // The frequency a frame of the transcript tunes the radio to, in hertz.
  static std::int64_t hertz(const std::string& frame) {
    platform::Bytes b = test::unhex(frame);
    std::optional<std::int64_t> hz = sim::decode_frequency(b.data());
    return hz ? *hz : -1;
  }
  static std::string op(const std::string& frame) { return frame.substr(frame.size() - 2); }
};

struct SatelliteTest : ::testing::Test, SatelliteRig {};

// The satellite selections saved, as satdata.dat then holds them.
struct Saving : SatelliteTest {
  std::string saved() const { return r.dir.read("satdata.dat"); }
};

}  // namespace kestrel::operating
