/*
 * Lays out one row per bit by stepping down a fixed pitch, then hangs the help line and the button
 * below the last row.
 */
#include "ui/parallel_window.hpp"

#include <string>

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

namespace {

constexpr int row_top = 120;
constexpr int row_pitch = 360;
constexpr int row_height = 300;

}  // namespace

ParallelWindow::ParallelWindow()
    : Window("frm_parallel", "Parallel Port data", Twips{0, 0, 4200, 4320}) {
  for (int bit = 0; bit < 8; ++bit) {
    const int top = row_top + bit * row_pitch;
    const auto k = static_cast<std::size_t>(bit);
    put(lbl_data[k], "D" + std::to_string(bit), {120, top, 3000, row_height});
    put(txt_data[k], "0", {3240, top, 495, row_height});
    txt_data[k].help = "Double click on Bit to toggle value";
  }
  // Row 8 would start at 120 + 8 * 360 = 3000, so the help begins at 3060, clear of bit 7's cell,
  // which ends at 2940.
  put(lbl_help, "", {120, row_top + 8 * row_pitch + 60, 3960, 495});
  put(cmd_write_port, "Write", {2880, row_top + 8 * row_pitch + 660, 1200, 375});
}

}  // namespace kestrel::ui
