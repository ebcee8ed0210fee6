// frm_timezone: "Timezone Setup", the station's offset from UTC and its sign.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

// The number and its direction are held by different controls, so reading the offset takes both
// txt_offset_value and the option buttons; opt_utc is the initial choice.
struct TimezoneWindow : Window {
  TimezoneWindow();

  Control Frm_enter_utc_offset{*this, "Frm_enter_utc_offset", Kind::Frame};
  Control frm_offset{*this, "frm_offset", Kind::Frame, &Frm_enter_utc_offset};
  Control txt_offset_value{*this, "txt_offset_value", Kind::TextBox, &frm_offset};
  Control frm_timezone_direction{*this, "frm_timezone_direction", Kind::Frame,
                                 &Frm_enter_utc_offset};
  Control opt_lags_utc{*this, "opt_lags_utc", Kind::OptionButton, &frm_timezone_direction};
  Control opt_leads_utc{*this, "opt_leads_utc", Kind::OptionButton, &frm_timezone_direction};
  Control opt_utc{*this, "opt_utc", Kind::OptionButton, &frm_timezone_direction};
  // A panel, unlike the OK command buttons of the other setup windows, and inside the outer frame.
  Control cmd_ok{*this, "cmd_ok", Kind::Panel, &Frm_enter_utc_offset};
};

}  // namespace kestrel::ui
