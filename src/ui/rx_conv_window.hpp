// FRM_RX_CONV: "Recieve Converter Setup", the receive converter's conversion factor.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct RxConvWindow : Window {
  RxConvWindow();

  Control txt_rx_conv_help{*this, "txt_rx_conv_help", Kind::Label};
  Control txt_conversion_factor{*this, "txt_conversion_factor", Kind::TextBox};
  Control cmd_rx_conv_ok{*this, "cmd_rx_conv_ok", Kind::CommandButton};
};

}  // namespace kestrel::ui
