// The CTCSS tests' starting point: terrestrial operation on 2 m, the tone
// dialog at hand, and the AQS controls as tone squelch leaves them.
#pragma once

#include <string>
#include <vector>

#include "support/on_two_metres.hpp"

namespace kestrel::features {

using Frames = std::vector<std::string>;

inline constexpr const char* aqs_off[] = {"00 00 00 00 8C", "00 00 00 00 8B"};
inline constexpr const char* mode_off = "00 00 00 00 8A";

struct Ctcss : test::OnTwoMetres {
  ui::CtcssSelectWindow& dialog = r.k.frm_ctcss_select;
  bool aqs_controls_enabled() const {
    return m.frm_aqs_on_off.enabled() && m.cmd_aqs.enabled() && m.cmd_digital_squelch.enabled();
  }
  bool aqs_controls_disabled() const {
    return !m.frm_aqs_on_off.enabled() && !m.cmd_aqs.enabled() && !m.cmd_digital_squelch.enabled();
  }
};

}  // namespace kestrel::features
