#include "ui/ctcss_select_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

namespace {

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
  // The captions are the tones, written in when the dialog is wired.
  for (int i = 0; i < static_cast<int>(Option.size()); ++i) {
    const int column = i / rows, line = i % rows;
    put(Option[static_cast<std::size_t>(i + 1)], "",
        {frame_margin + column * column_width, frame_caption + line * row_height, column_width - 60,
         row_height - 30});
  }
  const int buttons_top = frm_tone_selection.place.top + frm_tone_selection.place.height + 120;
  put(cmd_ctcss_ok, "OK", {1800, buttons_top, 1455, 375});
  put(cmd_ctcss_cancel, "cancel", {3360, buttons_top, 1455, 375});
  cancel_button = &cmd_ctcss_cancel;
}

}  // namespace kestrel::ui
