// The paced transmit queue with pauses that take time: each pause waits until
// the test ends it, as the event loop serves other events meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "radio/cat_link.hpp"
#include "support/fakes.hpp"

namespace kestrel::radio {

using Frames = std::vector<std::string>;

constexpr Frame rx(std::uint8_t khz) { return frame(0x1E, 0x43, 0x56, khz, 0x00); }
constexpr Frame tx(std::uint8_t khz) { return frame(0x2E, 0x14, 0x59, khz, 0x00); }

struct Paced : ::testing::Test {
  test::Rig r;
  app::Kestrel& k = r.k;
  void SetUp() override {
    k.st.cat_delay_count = 30000;
    r.pacer.hold = true;
  }
  // A tracker's doppler update: its receive and transmit frames.
  void tracker_update(std::uint8_t khz) {
    TrackerUpdate update(k);
    send_frame(k, rx(khz));
    send_frame(k, tx(khz));
  }
  // The pauses run out, one after the other, until nothing waits.
  Frames drain() {
    r.pacer.finish_all();
    return r.frames();
  }
};

// The serial line as it really is: the port takes a frame whole and passes it
// on as the line takes it, so a slow or full line holds the next frame back.
struct HeldLine : Paced {
  void SetUp() override {
    Paced::SetUp();
    r.serial.hold = true;
  }
};

}  // namespace kestrel::radio
