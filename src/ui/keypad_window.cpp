/*
 * Places the keypad on a grid of equal cells, so key positions come from row and column numbers.
 */
#include "ui/keypad_window.hpp"

#include <string>

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

namespace {

// Keys in three columns under the display, as on the radio's own keypad.
constexpr int key_width = 780;
constexpr int key_height = 495;
constexpr int key_gap = 120;
constexpr int keys_top = 660;

// A wide key also covers the gaps it spans: Enter, two columns wide, is 2 * 780 + 120 = 1680
// twips.
Twips key_place(int row, int column, int columns_wide = 1) {
  return {key_gap + column * (key_width + key_gap), keys_top + row * (key_height + key_gap),
          columns_wide * key_width + (columns_wide - 1) * key_gap, key_height};
}

}  // namespace

KeypadWindow::KeypadWindow() : Window("frm_keypad", "FT736 Receive Freq", Twips{0, 0, 3000, 4080}) {
  put(lbl_freq, "", {key_gap, key_gap, 3 * key_width + 2 * key_gap, 420});
  lbl_freq.font_points = 12;
  auto digits = digit_keys();
  // Digits rise from the bottom: 7 gives row 2 - 6 / 3 = 0, while 1 gives row 2. Zero is placed
  // separately in the row below.
  for (int d = 1; d <= 9; ++d)
    put(*digits[static_cast<std::size_t>(d)], "&" + std::to_string(d),
        key_place(2 - (d - 1) / 3, (d - 1) % 3));
  put(txt_num0, "&0", key_place(3, 0));
  put(txt_num_point, "&.", key_place(3, 1));
  put(cmd_ce, "&CE", key_place(3, 2));
  put(cmd_clear, "Clear", key_place(4, 0));
  put(cmd_enter, "Enter", key_place(4, 1, 2));
  put(lbl_help, "",
      {key_gap, keys_top + 5 * (key_height + key_gap), 3 * key_width + 2 * key_gap, 300});
}

}  // namespace kestrel::ui
