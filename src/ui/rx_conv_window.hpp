// FRM_RX_CONV: "Recieve Converter Setup".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct RxConvWindow : Window {
  RxConvWindow();
};

}  // namespace kestrel::ui
