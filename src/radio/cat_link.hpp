// The CAT link: every frame the program sends goes through cat_send, which stops
// the S-meter polling, waits the pacing pause the radio needs, writes the five
// bytes in one write (P1 first, the operation byte last) and starts polling again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/kestrel.hpp"

namespace kestrel::radio {

using Frame = std::array<std::uint8_t, 5>;

constexpr Frame frame(std::uint8_t op, std::uint8_t p1 = 0, std::uint8_t p2 = 0,
                      std::uint8_t p3 = 0, std::uint8_t p4 = 0) {
  return Frame{p1, p2, p3, p4, op};
}

// Sends k.st.cat_frame.
void cat_send(app::Kestrel& k);
// Puts the frame into cat_frame and sends it.
void send_frame(app::Kestrel& k, const Frame& f);
void cat_pace(app::Kestrel& k);
void poll_pause(app::Kestrel& k);
void poll_resume(app::Kestrel& k);
// Writes five bytes straight to the port: no pause, no polling stop.
void write_raw(app::Kestrel& k, const Frame& f);

void cat_on(app::Kestrel& k);
void cat_off(app::Kestrel& k);
void ptt_on(app::Kestrel& k);
void ptt_off(app::Kestrel& k);
void query_squelch(app::Kestrel& k);
void query_smeter(app::Kestrel& k);

// The CAT menu and the MOX panel.
void wire_cat_link(app::Kestrel& k);

}  // namespace kestrel::radio
