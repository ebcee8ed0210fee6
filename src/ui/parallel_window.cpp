#include "ui/parallel_window.hpp"

namespace kestrel::ui {

ParallelWindow::ParallelWindow() : Window("frm_parallel", "Parallel Port data", Twips{0, 0, 5000, 4500}) {}

}  // namespace kestrel::ui
