#include "ui/timezone_window.hpp"

namespace kestrel::ui {

TimezoneWindow::TimezoneWindow() : Window("frm_timezone", "Timezone Setup", Twips{0, 0, 4000, 3000}) {}

}  // namespace kestrel::ui
