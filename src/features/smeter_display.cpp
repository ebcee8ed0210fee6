#include "features/smeter_display.hpp"

#include <string>

#include "radio/smeter.hpp"

namespace kestrel::features {

namespace {

constexpr double gauge_per_meter_unit = 1.3;

void show_smeter(app::Kestrel& k, std::uint8_t v) {
  // Kept current whether or not the diagnostic window shows: a client of the
  // Info topic reads it after each step, as it reads the busy value.
  k.frm_diagnostic.txt_meter_value.set_text(std::to_string(v));
  k.frm_main.Guage_s_meter.set_fvalue(gauge_per_meter_unit * v);
}

void show_squelch(app::Kestrel& k, std::uint8_t v) {
  bool busy = v > 0;
  k.frm_diagnostic.txt_busy_value.set_text(busy ? "1" : "0");
  k.frm_main.Guage_s_meter.set_back_colour(busy ? ui::colour::green
                                                : ui::colour::window_background);
}

void show_polling(app::Kestrel& k, bool on) {
  auto& m = k.frm_main;
  m.menu_s_meter_enabled.set_checked(on);
  m.menu_s_meter_disabled.set_checked(!on);
  m.frm_s_meter.set_enabled(on);
  m.Guage_s_meter.set_enabled(on);
  if (!on) m.Guage_s_meter.set_back_colour(ui::colour::light_grey);
}

void menu_enabled(app::Kestrel& k) {
  k.st.smeter_polling = "TRUE";
  apply_smeter_polling(k);
}

// Unlike start-up, switching polling off from the menu leaves the logging menu
// (and a running log) alone.
void menu_disabled(app::Kestrel& k) {
  k.frm_main.Guage_s_meter.set_fvalue(0);
  show_polling(k, false);
  k.st.smeter_polling = "FALSE";
  radio::apply_polling(k);
}

}  // namespace

void apply_smeter_polling(app::Kestrel& k) {
  bool on = k.st.smeter_polling == "TRUE";
  show_polling(k, on);
  k.frm_main.menu_s_meter_logging.set_enabled(on);
  radio::apply_polling(k);
}

void wire_smeter_display(app::Kestrel& k) {
  k.hooks.show_smeter = [&k](std::uint8_t v) { show_smeter(k, v); };
  k.hooks.show_squelch = [&k](std::uint8_t v) { show_squelch(k, v); };
  k.frm_main.menu_s_meter_enabled.on_click = [&k] { menu_enabled(k); };
  k.frm_main.menu_s_meter_disabled.on_click = [&k] { menu_disabled(k); };
}

}  // namespace kestrel::features
