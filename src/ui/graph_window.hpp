// frm_Graph: "S-Meter". The S-meter readings plotted over a chosen time span,
// with the menus that show the span's control panel, restart the trace and copy
// the graph to the clipboard.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct GraphWindow : Window {
  GraphWindow();

  Control Graph1{*this, "Graph1", Kind::Graph};

  Control menu_ctrl_panel{*this, "menu_ctrl_panel", Kind::Menu};
  Control menu_ctrl_panel_show{*this, "menu_ctrl_panel_show", Kind::Menu, &menu_ctrl_panel};
  Control menu_ctrl_panel_hide{*this, "menu_ctrl_panel_hide", Kind::Menu, &menu_ctrl_panel};
  Control menu_Graph{*this, "menu_Graph", Kind::Menu};
  Control menu_restart_graph{*this, "menu_restart_graph", Kind::Menu, &menu_Graph};
  Control menu_copy_to_clip{*this, "menu_copy_to_clip", Kind::Menu, &menu_Graph};
};

// The band below Graph1 that the window keeps free when it is resized.
inline constexpr int graph_bottom_band = 675;
// One minute of the span: the radio is asked for its S-meter once a second and a
// point stands for five readings.
inline constexpr int graph_points_per_minute = 12;

}  // namespace kestrel::ui
