// frm_parallel: "Parallel Port data".
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct ParallelWindow : Window {
  ParallelWindow();
};

}  // namespace kestrel::ui
