// The receive and transmit frequencies on the main window: the two displays,
// the band buttons kept in step with the receive frequency, and the radio tuned
// to both. The bytes and frames are the radio's (radio/frequency.hpp).
#pragma once

#include <cstddef>
#include <optional>

#include "app/kestrel.hpp"
#include "radio/ft736.hpp"

namespace kestrel::operating {

// Shows rx_freq_mhz and sends it. Outside full duplex the band button is
// brought in line first: a band not yet selected runs its button's action, which
// sends the band's stored frequency before the requested one goes out.
void send_rx_freq(app::Kestrel& k);
// Shows tx_freq_mhz (not in split, whose display is the shift's) and sends it,
// polling paused around the frame.
void send_tx_freq(app::Kestrel& k);
void show_tx_freq(app::Kestrel& k);
// Selects the band button that matches rx_freq_mhz (none below 50 MHz).
void select_band_option(app::Kestrel& k);
// Enables the band buttons of the bands the radio has, strikes through the rest.
void set_band_availability(app::Kestrel& k);
void wire_bands(app::Kestrel& k);

// The band buttons, one a band, and the entry of band_freq each keeps its
// frequency in (13 cm has none: it always starts from the bottom of the band).
struct BandButton {
  radio::ft736::Band band;
  ui::Control ui::MainWindow::*button;
  int slot;  // an app::Band, or -1
};

inline constexpr BandButton band_buttons[] = {
    {radio::ft736::Band::m6, &ui::MainWindow::opt_6m, app::band_6m},
    {radio::ft736::Band::m2, &ui::MainWindow::opt_2m, app::band_2m},
    {radio::ft736::Band::m1_25, &ui::MainWindow::opt_220, app::band_220},
    {radio::ft736::Band::cm70, &ui::MainWindow::opt_70cm, app::band_70cm},
    {radio::ft736::Band::cm23, &ui::MainWindow::opt_23cm, app::band_23cm},
    {radio::ft736::Band::cm13, &ui::MainWindow::opt_12cm, -1},
};

ui::Control& band_button(app::Kestrel& k, radio::ft736::Band band);
// The entry of band_freq that keeps the band's frequency; nothing for 13 cm.
std::optional<std::size_t> band_slot(radio::ft736::Band band);

}  // namespace kestrel::operating
