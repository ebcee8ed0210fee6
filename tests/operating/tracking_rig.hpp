// The tracking tests' starting point: full duplex on 435.8 MHz down, 145.9 MHz
// up, USB/LSB, Norm, AFC OFF; and a same-band satellite in terrestrial split.
#pragma once

#include <cstdint>

#include "features/repeater.hpp"
#include "operating/arrangements.hpp"
#include "operating/satellite_rig.hpp"

namespace kestrel::operating {

struct Tracking : SatelliteTest {
  void SetUp() override {
    apply("TEST|435.8|145.9|USB|LSB|0|0|NORM|NONE");
    r.take_frames();
  }
  // An S-meter or squelch reply arriving on the serial line.
  void reply(std::uint8_t value, std::uint8_t kind) {
    r.serial.receive(platform::Bytes{value, 0, 0, 0, kind});
  }
};

struct SplitWithDoppler : Tracking {
  // A same-band satellite in terrestrial split, with the radio's shift at -600 kHz.
  void SetUp() override {
    normal_operation(r.k);
    st.rpt_direction = "-";
    st.rpt_offset_khz = 600;
    features::split_enable(r.k);
    r.take_frames();
  }
};

}  // namespace kestrel::operating
