// The S-meter graph: frm_Graph plots one point for every fifth S-meter reply over
// a span the operator sets in frm_ctrl (12 points to the minute), starting again
// at the left once the span is full.
#pragma once

#include <cstdint>

#include "app/kestrel.hpp"

namespace kestrel::features {

// The plotted value of a reading: 25 plots 0 and 150 plots 10.
double graph_value(std::uint8_t reading);

// After every S-meter reply: while the graph is active, a point every fifth reply.
void smeter_reading(app::Kestrel& k, std::uint8_t reading);
// S-Meter, Graph, Enabled and Disabled.
void graph_start(app::Kestrel& k);
void graph_stop(app::Kestrel& k);
// Clears the trace and starts it again from now (caption with the UTC time).
void graph_restart(app::Kestrel& k);
// frm_Graph resized to an inner area of width × height twips.
void graph_resize(app::Kestrel& k, int width, int height);
// frm_ctrl's scroll bar: the span in twelfths of a minute, shown in whole minutes.
void graph_timeframe_changed(app::Kestrel& k);

void wire_smeter_graph(app::Kestrel& k);

}  // namespace kestrel::features
