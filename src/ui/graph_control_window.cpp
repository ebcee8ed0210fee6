/*
 * Builds the time span panel so that it opens on one minute, with the bar and the label agreeing.
 */
#include "ui/graph_control_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

GraphControlWindow::GraphControlWindow()
    : Window("frm_ctrl", "Graph Control", Twips{0, 0, 4000, 1500}) {
  put(frm_timespan, "Graph Timespan (Minutes)", {120, 120, 3735, 1095});
  put(scr_timeframe, "", {frame_margin, 420, 2775, 255});
  // Range before value, because set_value clamps to the range.
  scr_timeframe.set_range(12, 3800);
  scr_timeframe.set_value(12);
  put(txt_timeframe, "1", {3015, 420, 600, 255});
}

}  // namespace kestrel::ui
