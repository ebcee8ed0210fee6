#include "ui/ctcss_select_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

namespace {

// The tones in rising order, as the radio's tone table lists them.
constexpr const char* tone_captions[33] = {
    "67.0",  "71.9",  "77.0",  "82.5",  "88.5",  "94.8",  "100.0", "103.5", "107.2",
    "110.9", "114.8", "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2",
    "151.4", "156.7", "162.2", "167.9", "173.8", "179.9", "186.2", "192.8", "203.5",
    "210.7", "218.1", "225.7", "233.6", "241.8", "250.3"};

// Three columns of eleven, read down each column.
constexpr int rows = 11;
constexpr int column_width = 1500;
constexpr int row_height = 300;

}  // namespace

CtcssSelectWindow::CtcssSelectWindow()
    : Window("frm_ctcss_select", "CTCSS Tone Selection", Twips{0, 0, 5055, 4500}) {
  put(frm_tone_selection, "Tone Selection",
      {120, 120, 3 * column_width + 2 * frame_margin, frame_caption + rows * row_height + 120});
  // No tone is picked before the first use: OK then sends the tone in force.
  for (int i = 0; i < 33; ++i) {
    const int column = i / rows, line = i % rows;
    put(Option[static_cast<std::size_t>(i + 1)], tone_captions[i],
        {frame_margin + column * column_width, frame_caption + line * row_height, column_width - 60,
         row_height - 30});
  }
  const int buttons_top = frm_tone_selection.place.top + frm_tone_selection.place.height + 120;
  put(cmd_ctcss_ok, "OK", {1800, buttons_top, 1455, 375});
  put(cmd_ctcss_cancel, "cancel", {3360, buttons_top, 1455, 375});
}

}  // namespace kestrel::ui
