// frm_ctrl: "Graph Control". The time span of the S-meter graph, chosen with a
// scroll bar in twelfths of a minute and shown in whole minutes.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct GraphControlWindow : Window {
  GraphControlWindow();

  Control frm_timespan{*this, "frm_timespan", Kind::Frame};
  Control scr_timeframe{*this, "scr_timeframe", Kind::ScrollBar, &frm_timespan};
  Control txt_timeframe{*this, "txt_timeframe", Kind::Label, &frm_timespan};
};

}  // namespace kestrel::ui
