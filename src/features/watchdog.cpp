#include "features/watchdog.hpp"

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/mox.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::features {

namespace {

void show_running(app::Kestrel& k, bool running) {
  ui::MainWindow& m = k.frm_main;
  m.Watchdog_timer.set_enabled(running);
  m.lbl_watchdog.set_visible(running);
  m.menu_watchdog_enable.set_checked(running);
  m.Menu_watchdog_disable.set_checked(!running);
}

// A whole number of minutes; a minus sign is allowed, as 0 or less switches the
// watchdog off.
bool whole_minutes(std::string_view answer) {
  std::string t = app::trim(answer);
  if (!t.empty() && t.front() == '-') t.erase(0, 1);
  long long minutes = 0;
  return app::parse_whole(t, minutes);
}

}  // namespace

void watchdog_setup(app::Kestrel& k) {
  k.st.watchdog_count = 0;
  const bool wanted = k.st.watchdog_minutes.as_number() > 0;
  k.frm_main.Menu_watchdog.set_enabled(wanted);
  show_running(k, wanted);
}

void watchdog_menus_from_setting(app::Kestrel& k) { watchdog_setup(k); }

void watchdog_on(app::Kestrel& k) { show_running(k, true); }

void watchdog_off(app::Kestrel& k) { show_running(k, false); }

void watchdog_tick(app::Kestrel& k) {
  const double minutes = k.st.watchdog_minutes.as_number();
  // No interval, no watchdog, even if the timer runs.
  if (minutes <= 0) return;
  if (++k.st.watchdog_count < minutes) return;
  k.st.watchdog_count = 0;
  ui::Control& status = k.frm_main.txt_status;
  const std::string text = status.caption();
  const ui::Rgb fore = status.fore_colour(), back = status.back_colour();
  status.set_fore_colour(ui::colour::black);
  status.set_back_colour(ui::colour::yellow);
  status.set_caption("Watchdog");
  // The pauses keep the unkey clear of whatever frame came just before and after.
  radio::cat_pace(k);
  ptt_off(k);
  radio::cat_pace(k);
  // The word stays up while the pauses and the unkey go out, unless something
  // else has written the status meanwhile.
  radio::when_sent(k, radio::cat_mark(k), [&k, text, fore, back] {
    ui::Control& status = k.frm_main.txt_status;
    if (status.caption() != "Watchdog") return;
    status.set_fore_colour(fore);
    status.set_back_colour(back);
    status.set_caption(text);
  });
}

void setup_watchdog(app::Kestrel& k) {
  const std::string current = k.st.watchdog_minutes.as_text();
  const std::string answer = app::input_box(k, "Enter interval in minutes (no fractions)", current);
  if (answer.empty()) return;
  if (!whole_minutes(answer)) {
    app::message_box(k, "\"" + answer + "\" is not a whole number of minutes. The watchdog " +
                            "interval stays " + current + ".");
    return;
  }
  // Kept as typed: the configuration file writes it back the same way.
  k.st.watchdog_minutes = app::Variant::text(answer);
  watchdog_setup(k);
}

void wire_watchdog(app::Kestrel& k) {
  ui::MainWindow& m = k.frm_main;
  m.Watchdog_timer.on_tick = [&k] { watchdog_tick(k); };
  m.menu_watchdog_enable.on_click = [&k] { watchdog_on(k); };
  m.Menu_watchdog_disable.on_click = [&k] { watchdog_off(k); };
  m.setup_watchdog.on_click = [&k] { setup_watchdog(k); };
}

}  // namespace kestrel::features
