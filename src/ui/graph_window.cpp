/*
 * Sets the graph's opening state: a one-minute span, no points yet and the control panel marked as
 * hidden.
 */
#include "ui/graph_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

GraphWindow::GraphWindow() : Window("frm_Graph", "S-Meter", Twips{0, 0, 8000, 4500}) {
  // 4500 less the band of 675 leaves the graph 3825 high.
  put(Graph1, "S-Meter Readings over Time ",
      {0, 0, size().width, size().height - graph_bottom_band});
  Graph1.axis_label = "Meter Readings";
  Graph1.time_axis_label = "Minutes";
  Graph1.points_per_time_unit = graph_points_per_minute;
  Graph1.set_range(0, 10);
  // Twelve points match the 12 at which the Graph Control scroll bar opens.
  Graph1.set_point_count(graph_points_per_minute);

  // The control panel is closed until "Show" opens it.
  item(menu_ctrl_panel, "Control Panel ");
  item(menu_ctrl_panel_show, "Show");
  item(menu_ctrl_panel_hide, "Hide", selected);
  item(menu_Graph, "Graph");
  item(menu_restart_graph, "Restart");
  item(menu_copy_to_clip, "Copy to Clipboard");
}

}  // namespace kestrel::ui
