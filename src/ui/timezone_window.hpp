// frm_timezone: "Timezone Setup".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct TimezoneWindow : Window {
  TimezoneWindow();
};

}  // namespace kestrel::ui
