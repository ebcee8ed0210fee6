// frm_intro: "KESTREL V3.0".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct IntroWindow : Window {
  IntroWindow();
};

}  // namespace kestrel::ui
