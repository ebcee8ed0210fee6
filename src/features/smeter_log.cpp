/*
 * Counts busy squelch replies and, while logging is on, appends a CSV line of the station's state
 * each time the count comes round. Starting and stopping hold the radio polling paused while the
 * file and the logging setting change together, and every way out after the pause resumes it. The
 * UTC text built here also serves the S-meter graph's caption.
 */
#include "features/smeter_log.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::features {

namespace {

// A line is written at the 10th busy reply; the count then starts again at 1.
constexpr int busy_replies_per_line = 10;
// Pauses around switching the log, so no reply is handled half-way.
constexpr int logging_switch_pauses = 3;
// An offset beyond this is not a time zone; it is ignored rather than overflowing.
constexpr double largest_offset_hours = 1e6;

// A text field as a CSV reader takes it back: quoted, inner quotes doubled.
std::string quoted(const std::string& text) {
  // For example, the text a"b becomes "a""b", and a comma inside the quotes does not split the
  // field.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void pauses(app::Kestrel& k) {
  for (int i = 0; i < logging_switch_pauses; ++i) radio::cat_pace(k);
}

void show_logging(app::Kestrel& k, bool on) {
  ui::MainWindow& m = k.frm_main;
  m.menu_logging_enabled.set_checked(on);
  // Enabled is greyed while logging runs, but Disabled stays open to a click, so a stop must cope
  // with no log being open.
  m.menu_logging_enabled.set_enabled(!on);
  m.Menu_logging_disabled.set_checked(!on);
}

// The chosen file is replaced: emptied first, then held open for appending.
std::string open_log(app::Kestrel& k, const std::string& name) {
  std::string error = k.svc.files.replace(name, "");
  if (!error.empty()) return error;
  k.log_file = k.svc.files.open_append(name, error);
  return k.log_file ? std::string() : error;
}

void write_log_line(app::Kestrel& k) {
  if (!k.log_file) return;
  const bool written = k.log_file->write(log_line(k));
  // Only a change of outcome is reported: the first failed write and the first good one after it
  // give a message, repeats in between give none.
  if (written == !k.features.log.write_failed) return;
  k.features.log.write_failed = !written;
  app::error_print_timed(
      k, written ? " S-meter log lines are written to " + k.st.log_file_name + " again"
                 : " S-meter log lines cannot be written to " + k.st.log_file_name);
}

}  // namespace

std::string utc_now_text(const app::Kestrel& k) {
  using namespace std::chrono;
  const platform::LocalTime t = k.svc.clock.now();
  const sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} /
                     std::chrono::day{static_cast<unsigned>(t.day)}};
  double offset = k.st.utc_offset_hours;
  if (!std::isfinite(offset) || std::fabs(offset) > largest_offset_hours) offset = 0;
  // Adding on the time line carries over day, month and year: 31 December 22:30 with an offset of
  // 5 gives 1 January 03:30. Fractions count to the second, 5.5 hours being 19800.
  const sys_seconds utc = day + hours{t.hour} + minutes{t.minute} + seconds{t.second} +
                          seconds{std::llround(offset * 3600)};
  const sys_days utc_day = floor<days>(utc);
  const year_month_day ymd{utc_day};
  const hh_mm_ss hms{utc - utc_day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::string log_line(const app::Kestrel& k) {
  const app::Station& st = k.st;
  return quoted(utc_now_text(k)) + "," + quoted(k.frm_main.txt_status.caption()) + "," +
         app::shortest(st.rx_freq_mhz) + "," + std::to_string(st.mem_azimuth) + "," +
         std::to_string(st.mem_elevation) + "," + std::to_string(st.parport_byte) + "," +
         std::to_string(st.smeter_byte) + "\r\n";
}

void logging_start(app::Kestrel& k) {
  const std::string name =
      k.svc.prompts.open_file(k.frm_main.dlg_file_names.caption(), log_file_preset);
  // A cancelled dialog leaves before anything is touched, so a log already running goes on.
  if (name.empty()) return;
  radio::poll_pause(k);
  // The old file is closed before the new one is emptied, as both may be the same file.
  close_log_file(k);
  if (const std::string error = open_log(k, name); !error.empty()) {
    app::message_box(k, "The S-meter log cannot be opened: " + error);
    // The former log is already closed by now, so a failed open ends logging altogether; the
    // stored file name is kept.
    k.st.smeter_logging = "FALSE";
    show_logging(k, false);
    radio::poll_resume(k);
    return;
  }
  k.st.log_file_name = name;
  k.features.log.write_failed = false;
  show_logging(k, true);
  k.st.smeter_logging = "TRUE";
  pauses(k);
  radio::poll_resume(k);
}

void logging_stop(app::Kestrel& k) {
  radio::poll_pause(k);
  pauses(k);
  // The setting goes off before the file is closed, so it never says TRUE over a closed log here.
  k.st.smeter_logging = "FALSE";
  show_logging(k, false);
  close_log_file(k);
  radio::poll_resume(k);
}

void squelch_reading(app::Kestrel& k, std::uint8_t squelch) {
  if (squelch == 0) return;
  // The count runs with logging off too, so the first line after a start can come before ten busy
  // replies.
  if (++k.st.log_tick < busy_replies_per_line) return;
  k.st.log_tick = 1;
  if (k.st.smeter_logging == "TRUE") write_log_line(k);
}

void close_log_file(app::Kestrel& k) {
  if (!k.log_file) return;
  k.log_file->close();
  // An empty pointer is what marks the log as closed, which makes a second call harmless.
  k.log_file.reset();
}

void wire_smeter_log(app::Kestrel& k) {
  k.hooks.squelch_reading = [&k](std::uint8_t v) { squelch_reading(k, v); };
  k.frm_main.menu_logging_enabled.on_click = [&k] { logging_start(k); };
  k.frm_main.Menu_logging_disabled.on_click = [&k] { logging_stop(k); };
}

}  // namespace kestrel::features
