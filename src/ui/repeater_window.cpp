#include "ui/repeater_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

RepeaterWindow::RepeaterWindow()
    : Window("frm_repeater", "Memory Selections", Twips{0, 0, 6000, 1500}) {
  put(cbo_repeater, prompt_text, {120, 120, 5655, 315});
  put(cmd_repeater_ok, "OK", {4680, 600, 1095, 375}, disabled);
  closes_on_escape = true;
}

}  // namespace kestrel::ui
