// Receive and transmit frequencies: shown on the main window, encoded as the
// radio's four packed-decimal bytes, sent; band buttons kept in step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/kestrel.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

using Bcd = std::array<std::uint8_t, 4>;

// The four BCD bytes for f MHz, or nothing when the bytes could not denote
// exactly that frequency (the radio would be tuned somewhere else).
std::optional<Bcd> encode_frequency(double mhz);

void send_rx_freq(app::Kestrel& k);
void send_tx_freq(app::Kestrel& k);
void show_tx_freq(app::Kestrel& k);
void select_band_option(app::Kestrel& k);
void set_band_availability(app::Kestrel& k);

// The band buttons, one a band, and the entry of band_freq each keeps its
// frequency in (13 cm has none: it always starts from the bottom of the band).
struct BandButton {
  ft736::Band band;
  ui::Control ui::MainWindow::*button;
  int slot;  // an app::Band, or -1
};

inline constexpr BandButton band_buttons[] = {
    {ft736::Band::m6, &ui::MainWindow::opt_6m, app::band_6m},
    {ft736::Band::m2, &ui::MainWindow::opt_2m, app::band_2m},
    {ft736::Band::m1_25, &ui::MainWindow::opt_220, app::band_220},
    {ft736::Band::cm70, &ui::MainWindow::opt_70cm, app::band_70cm},
    {ft736::Band::cm23, &ui::MainWindow::opt_23cm, app::band_23cm},
    {ft736::Band::cm13, &ui::MainWindow::opt_12cm, -1},
};

ui::Control& band_button(app::Kestrel& k, ft736::Band band);
// The entry of band_freq that keeps the band's frequency; nothing for 13 cm.
std::optional<std::size_t> band_slot(ft736::Band band);
// The radio has the band: built in, or its module installed. 13 cm is not one
// of the radio's own bands (the converter settings offer it): false.
bool band_fitted(const app::Kestrel& k, ft736::Band band);

// The largest amount the shift frame carries: eight digits of 10 Hz units.
inline constexpr double max_rpt_offset_khz = ft736::max_shift_khz;

// The four packed bytes of a shift amount: kHz × 100 as eight decimal digits,
// two a byte, most significant first (600 kHz is 00 06 00 00). Nothing for an
// amount that is not a whole number of kHz from 0 to 999999.
std::optional<Bcd> encode_rpt_offset(double khz);

}  // namespace kestrel::radio
