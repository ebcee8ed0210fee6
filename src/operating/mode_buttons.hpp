// The mode buttons of the main window and what the window does with a mode: the
// buttons kept in step with the receive and transmit modes, and the controls
// that only make sense in some modes shown or hidden. The frames are the radio's
// (radio/modes.hpp).
#pragma once

#include <iterator>
#include <string_view>

#include "app/kestrel.hpp"
#include "radio/ft736.hpp"

namespace kestrel::operating {

// A mode and its receive and transmit buttons, one row a mode, in the order of
// the radio's table of modes.
struct ModeButtons {
  const radio::ft736::Mode* mode;
  ui::Control ui::MainWindow::*rx_button;
  ui::Control ui::MainWindow::*tx_button;
  // The narrow form of the same mode, where the radio has one.
  const radio::ft736::Mode* narrow;
};

inline constexpr ModeButtons mode_buttons[] = {
    {&radio::ft736::mode::fm, &ui::MainWindow::OPT_RX_FM, &ui::MainWindow::opt_tx_fm,
     &radio::ft736::mode::fmn},
    {&radio::ft736::mode::lsb, &ui::MainWindow::OPT_RX_LSB, &ui::MainWindow::opt_tx_lsb, nullptr},
    {&radio::ft736::mode::usb, &ui::MainWindow::OPT_RX_USB, &ui::MainWindow::opt_tx_usb, nullptr},
    {&radio::ft736::mode::cw, &ui::MainWindow::OPT_RX_CW, &ui::MainWindow::opt_tx_cw,
     &radio::ft736::mode::cwn},
    {&radio::ft736::mode::cwn, &ui::MainWindow::opt_rx_cw_n, &ui::MainWindow::opt_tx_cw_n, nullptr},
    {&radio::ft736::mode::fmn, &ui::MainWindow::opt_rx_fm_n, &ui::MainWindow::opt_tx_fm_n, nullptr},
};

constexpr bool rows_follow_the_radios_modes() {
  if (std::size(mode_buttons) != radio::ft736::modes.size()) return false;
  for (std::size_t i = 0; i < radio::ft736::modes.size(); ++i)
    if (mode_buttons[i].mode->word != radio::ft736::modes[i].word) return false;
  return true;
}
static_assert(rows_follow_the_radios_modes(), "a button pair for every mode, in the radio's order");

// The buttons of a mode word, exactly as written; nothing for any other word.
const ModeButtons* find_mode_buttons(std::string_view word);

// Applies rx_mode: its button selected, the controls that depend on the mode
// shown or hidden, the mode frame sent. A word outside the radio's table is
// reported and FM applied instead.
void send_rx_mode(app::Kestrel& k);
// Applies tx_mode the same way, then polling resumes.
void send_tx_mode(app::Kestrel& k);
// The transmit mode frame is shown and enabled only in full duplex.
void hide_tx_mode(app::Kestrel& k);
void show_tx_mode(app::Kestrel& k);
void wire_mode_buttons(app::Kestrel& k);

}  // namespace kestrel::operating
