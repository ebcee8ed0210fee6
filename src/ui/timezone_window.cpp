/*
 * Builds nested frames that hold an hour count and, separately, its direction.
 */
#include "ui/timezone_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

TimezoneWindow::TimezoneWindow()
    : Window("frm_timezone", "Timezone Setup", Twips{0, 0, 4000, 3000}) {
  put(Frm_enter_utc_offset, "Timezone information ", {120, 120, 3615, 2295});
  put(frm_offset, "Offset (Hours)", {120, 360, 1455, 735});
  // Coordinates count from the parent frame's corner: frm_offset at 120, 360 lies inside
  // Frm_enter_utc_offset, and this box inside frm_offset.
  put(txt_offset_value, "0", {frame_margin, frame_caption + 60, 1215, 315});
  put(frm_timezone_direction, "Your QTH", {1800, 360, 1695, 1215});
  stack(
      frm_timezone_direction,
      {{opt_lags_utc, "Lags UTC"}, {opt_leads_utc, "Leads UTC"}, {opt_utc, "Uses UTC", selected}});
  put(cmd_ok, "OK", {120, 1440, 1455, 495});
}

}  // namespace kestrel::ui
