/*
 * Builds the window with a starting factor already in the text box, so OK has a value to work
 * with.
 */
#include "ui/rx_conv_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

RxConvWindow::RxConvWindow()
    : Window("FRM_RX_CONV", "Recieve Converter Setup", Twips{0, 0, 4500, 2500}) {
  put(txt_rx_conv_help,
      "Enter the conversion factor for your recieve converter to get from 2400 Mhz down to a "
      "lower amateur band.  (You can use any conversion factor which yields a  frequency in any "
      "band installed in your rig.)",
      {120, 120, 4215, 1095});
  // Subtracted from 2400 MHz, 2254 leaves 146 MHz, in the 2 metre band.
  put(txt_conversion_factor, "2254", {120, 1440, 1455, 315});
  put(cmd_rx_conv_ok, "OK", {3240, 1440, 1095, 375});
}

}  // namespace kestrel::ui
