/*
 * Thins the stream of S-meter replies to one plotted point in five and runs the two windows around
 * the plot. Replies come in through a hook set once at wiring, so the active flag alone decides
 * whether they are counted. Starting sets that flag; the menu and the window's close button both
 * clear it through one routine, which keeps flag, menus and windows in step.
 */
#include "features/smeter_graph.hpp"

#include <algorithm>
#include <string>

#include "features/smeter_log.hpp"

namespace kestrel::features {

namespace {

constexpr int replies_per_point = 5;
// The meter's useful range, 25 to 150, is drawn as 0 to 10.
constexpr double reading_at_zero = 25;
constexpr double readings_per_unit = 12.5;

void show_graph_menus(app::Kestrel& k, bool on) {
  k.frm_main.menu_graph_enabled.set_checked(on);
  k.frm_main.menu_graph_disabled.set_checked(!on);
}

// The panel's own close button comes here too, so the two menu marks follow however the panel
// goes.
void show_control_panel(app::Kestrel& k, bool shown) {
  ui::GraphWindow& g = k.frm_Graph;
  g.menu_ctrl_panel_show.set_checked(shown);
  g.menu_ctrl_panel_hide.set_checked(!shown);
  if (shown)
    k.frm_ctrl.show();
  else
    k.frm_ctrl.hide();
}

// The graph window goes, by the menu or by its own close button: the control
// panel with it, and the readings are no longer plotted.
void close_graph(app::Kestrel& k) {
  show_control_panel(k, false);
  show_graph_menus(k, false);
  k.features.graph.active = false;
  k.frm_Graph.hide();
}

}  // namespace

// Nothing is clamped: a reading of 0 gives (0 - 25) / 12.5 = -2 and 255 gives 18.4.
double graph_value(std::uint8_t reading) { return (reading - reading_at_zero) / readings_per_unit; }

void smeter_reading(app::Kestrel& k, std::uint8_t reading) {
  if (!k.features.graph.active) return;
  if (++k.features.graph.tick < replies_per_point) return;
  k.features.graph.tick = 0;
  k.frm_Graph.Graph1.plot_point(graph_value(reading));
}

// The reply count is left as it stands, so the first reading after a restart may be plotted in
// fewer than five replies.
void graph_restart(app::Kestrel& k) {
  ui::Control& graph = k.frm_Graph.Graph1;
  graph.clear_points();
  k.frm_Graph.set_caption("S-Meter values since " + utc_now_text(k) + " UTC.");
  graph.plot_point(0);
}

void graph_start(app::Kestrel& k) {
  show_graph_menus(k, true);
  k.features.graph.active = true;
  graph_restart(k);
  k.frm_Graph.show();
}

void graph_stop(app::Kestrel& k) { close_graph(k); }

void graph_resize(app::Kestrel& k, int width, int height) {
  // A window lower than the bottom band would make the height negative; 1 twip is the least.
  k.frm_Graph.Graph1.set_place(
      ui::Twips{0, 0, std::max(width, 1), std::max(height - ui::graph_bottom_band, 1)});
}

void graph_timeframe_changed(app::Kestrel& k) {
  // Whole-number division drops the part minute: at 12 points a minute, a scroll value of 30 shows
  // 2 and sets 24 points.
  const int minutes = k.frm_ctrl.scr_timeframe.value() / ui::graph_points_per_minute;
  k.frm_ctrl.txt_timeframe.set_caption(std::to_string(minutes));
  k.frm_Graph.Graph1.set_point_count(minutes * ui::graph_points_per_minute);
}

void wire_smeter_graph(app::Kestrel& k) {
  k.hooks.smeter_reading = [&k](std::uint8_t v) { smeter_reading(k, v); };
  k.frm_main.menu_graph_enabled.on_click = [&k] { graph_start(k); };
  k.frm_main.menu_graph_disabled.on_click = [&k] { graph_stop(k); };

  ui::GraphWindow& g = k.frm_Graph;
  g.on_close = [&k] { close_graph(k); };
  g.on_resize = [&k](int width, int height) { graph_resize(k, width, height); };
  g.menu_ctrl_panel_show.on_click = [&k] { show_control_panel(k, true); };
  g.menu_ctrl_panel_hide.on_click = [&k] { show_control_panel(k, false); };
  g.menu_restart_graph.on_click = [&k] { graph_restart(k); };
  g.menu_copy_to_clip.on_click = [&k] { k.frm_Graph.Graph1.request_copy(); };

  k.frm_ctrl.scr_timeframe.on_change = [&k] { graph_timeframe_changed(k); };
  k.frm_ctrl.on_close = [&k] { show_control_panel(k, false); };
}

}  // namespace kestrel::features
