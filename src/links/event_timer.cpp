#include "links/event_timer.hpp"

#include <array>
#include <vector>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "radio/cat_link.hpp"
#include "operating/selection.hpp"
#include "links/winorbit.hpp"
#include "operating/memory_recall.hpp"
#include "storage/memory.hpp"
#include "operating/arrangements.hpp"

namespace kestrel::features {

namespace {

using ui::Control;

constexpr const char* satellite_keyword = "SATELLITE";

// What each data line is, for the message when the file stops short of it.
constexpr std::array<const char*, 3> data_line_names = {"the keyword", "the selection",
                                                        "the doppler source"};

// The file as it stands this tick: the event, or why there is none.
std::optional<TimerEvent> take_timer_file(app::Kestrel& k, std::string& problem) {
  platform::DataFiles& files = k.svc.files;
  if (!files.exists(timer_file)) {
    problem =
        " timer.dat not found (" + files.path_of(timer_file) + "); the event timer waits for it";
    return std::nullopt;
  }
  std::optional<std::string> text = files.read(timer_file);
  if (!text) {
    problem = " timer.dat cannot be read (" + files.path_of(timer_file) +
              "), perhaps held by its writer; the event timer tries again";
    return std::nullopt;
  }
  TimerRead read = read_timer_text(*text, k.st.doppler_source.empty());
  if (!read.event) {
    problem = read.problem;
    return std::nullopt;
  }
  // A last line without its line end is taken once it has stayed the same for a
  // tick: a writer in mid-line has moved on by then, a file that simply ends
  // without a line end has not (and is taken on every later tick too).
  std::string& unfinished = k.features.timer_file.unfinished;
  if (!read.unfinished) {
    unfinished.clear();
  } else if (*text != unfinished) {
    unfinished = *text;
    problem =
        " timer.dat ends in the middle of a line; the event timer takes it once it "
        "stays the same";
    return std::nullopt;
  }
  return read.event;
}

// One error-window line when timer.dat stops being usable, one when it is
// usable again; nothing in between, however many ticks it takes.
void report_problem(app::Kestrel& k, const std::string& problem) {
  if (!k.features.timer_file.problem.empty()) return;
  k.features.timer_file.problem = problem;
  app::error_print_timed(k, problem);
}

void report_cleared(app::Kestrel& k) {
  if (k.features.timer_file.problem.empty()) return;
  k.features.timer_file.problem.clear();
  app::error_print_timed(k, " timer.dat reads again; the event timer follows it");
}

// Doppler by WinOrbit at level 1. The option's own action starts the link when
// it selects the option; only an option already selected needs the start here,
// so the link opens once.
void winorbit_doppler(app::Kestrel& k) {
  Control& option = k.frm_main.opt_afc_winorbit;
  k.st.winorbit_level = "L1";
  if (option.checked())
    satellite::winorbit_start(k);
  else
    option.select();
}

void satellite_event(app::Kestrel& k, const TimerEvent& event) {
  auto& st = k.st;
  if (event.selection == st.sat_selection) return;
  st.sat_selection = event.selection;
  st.mem_selection.clear();
  // A PSK hand-over before may have left CAT off.
  radio::cat_on(k);
  tuning::satellite_operation(k);
  satellite::Parse_sat_selection(k);
  const std::string& source = st.doppler_source;
  if (source == "PSK") {
    hand_over_to_external_doppler(k);
  } else if (source == "WINORBIT") {
    winorbit_doppler(k);
  } else if (source != "WISP") {
    app::error_print(k, "Illegal attempt to use a doppler file. This feature has been removed.");
  }
}

void memory_event(app::Kestrel& k, const TimerEvent& event) {
  auto& st = k.st;
  if (event.selection == st.mem_selection) return;
  radio::cat_on(k);
  k.frm_main.set_enabled(true);
  st.mem_selection = event.selection;
  st.sat_selection.clear();
  tuning::normal_operation(k);
  storage::recall_memory(k);
}

}  // namespace

TimerRead read_timer_text(std::string_view text, bool read_doppler_line) {
  const std::vector<std::string> lines = app::lines_of(text);
  std::vector<std::string> data;
  std::size_t wanted = 2;
  std::size_t next = 0;
  std::size_t last_taken = 0;
  while (data.size() < wanted) {
    while (next < lines.size() && app::is_comment(lines[next])) ++next;
    if (next == lines.size()) {
      TimerRead short_file;
      short_file.problem = std::string(" timer.dat ends before ") + data_line_names[data.size()] +
                           " (data line " + std::to_string(data.size() + 1) +
                           "); the event timer waits for it";
      return short_file;
    }
    last_taken = next;
    data.push_back(lines[next++]);
    if (data.size() == 1 && read_doppler_line && data[0] == satellite_keyword) wanted = 3;
  }
  TimerRead read;
  read.event = TimerEvent{data[0], data[1], std::nullopt};
  if (wanted == 3) read.event->doppler_source = data[2];
  read.unfinished = last_taken + 1 == lines.size() && !text.empty() && text.back() != '\n';
  return read;
}

void event_timer_start(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.frm_function.set_enabled(false);
  m.cmd_timer.set_back_colour(ui::colour::yellow);
  for (Control* c : {&m.cmd_normal, &m.cmd_sat_mode}) {
    c->set_back_colour(ui::colour::light_grey);
    c->set_enabled(false);
  }
  m.cmd_repeater.set_enabled(false);
  m.cmd_split.set_enabled(false);
  m.LBL_TIMER.set_visible(true);
  // Each run reports a file that is not there yet afresh.
  k.features.timer_file.problem.clear();
  k.features.timer_file.unfinished.clear();
  m.Timer2.set_enabled(true);
}

void event_timer_stop(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.Timer2.set_enabled(false);
  m.cmd_timer.set_back_colour(ui::colour::light_grey);
  tuning::normal_operation(k);
  m.cmd_timer.set_enabled(true);
  m.LBL_TIMER.set_visible(false);
  // What the start locked and normal operation does not unlock itself: the
  // Terrestrial button and the WinOrbit, WiSP and external-control buttons.
  m.cmd_normal.set_enabled(true);
  m.frm_function.set_enabled(true);
}

void event_timer_tick(app::Kestrel& k) {
  std::string problem;
  std::optional<TimerEvent> event = take_timer_file(k, problem);
  if (!event) {
    report_problem(k, problem);
    return;
  }
  report_cleared(k);
  if (event->doppler_source) k.st.doppler_source = *event->doppler_source;
  if (event->keyword == satellite_keyword)
    satellite_event(k, *event);
  else
    memory_event(k, *event);
}

void hand_over_to_external_doppler(app::Kestrel& k) {
  app::show_help(k, "Disabling CAT for External Doppler Control");
  k.frm_main.set_enabled(false);
  k.svc.prompts.beep();
  // The window shows itself out of use before the radio is let go.
  k.svc.prompts.do_events();
  radio::cat_off(k);
}

void wire_event_timer(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_timer.on_click = [&k] { event_timer_start(k); };
  m.cmd_timer.on_double_click = [&k] { event_timer_stop(k); };
  m.Timer2.on_tick = [&k] { event_timer_tick(k); };
}

}  // namespace kestrel::features
