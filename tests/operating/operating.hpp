// The starting point of the scratchpad, priority and keypad tests: terrestrial
// operation on 2 m as in the tuning tests, every scratchpad position empty, and
// a way into full duplex as a satellite selection leaves the window.
#pragma once

#include <algorithm>

#include "operating/arrangements.hpp"
#include "support/on_two_metres.hpp"

namespace kestrel::operating {

using test::Frames;

struct Operating : test::OnTwoMetres {
  void SetUp() override {
    OnTwoMetres::SetUp();
    st.scratch_single.fill("Empty");
    st.scratch_rx.fill("Empty");
    st.scratch_tx.fill("Empty");
  }
  void in_full_duplex() {
    operating::satellite_operation(r.k);
    operating::enter_full_duplex(r.k);
    st.rx_freq_mhz = st.downlink_at_sat = 435.8;
    st.tx_freq_mhz = st.uplink_at_sat = 145.9;
    r.take_frames();
  }
  // The last n frames sent: what an action itself means to the radio, after
  // whatever the arrangement switch or a band change sent first.
  Frames last_frames(std::size_t n) const {
    Frames all = r.frames();
    return Frames(all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end());
  }
};

}  // namespace kestrel::operating
