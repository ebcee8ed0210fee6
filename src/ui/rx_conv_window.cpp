#include "ui/rx_conv_window.hpp"

namespace kestrel::ui {

RxConvWindow::RxConvWindow() : Window("FRM_RX_CONV", "Recieve Converter Setup", Twips{0, 0, 4500, 2500}) {}

}  // namespace kestrel::ui
