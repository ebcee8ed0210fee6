#include "links/event_timer.hpp"

#include <array>
#include <vector>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "links/winorbit.hpp"
#include "operating/arrangements.hpp"
#include "operating/memory_recall.hpp"
#include "operating/selection.hpp"
#include "radio/cat_link.hpp"
#include "storage/memory.hpp"

namespace kestrel::links {

namespace {

using ui::Control;

constexpr const char* satellite_keyword = "SATELLITE";

// What each data line is, for the message when the file stops short of it.
constexpr std::array<const char*, 3> data_line_names = {"the keyword", "the selection",
                                                        "the doppler source"};

// The file as it stands this tick: the event, or why there is none.
TimerRead take_timer_file(app::Kestrel& k) {
  platform::DataFiles& files = k.svc.files;
  TimerRead read;
  if (std::string refused = files.refusal(timer_file); !refused.empty()) {
    read.problem = " timer.dat cannot be used: " + refused + "; the event timer waits for a file";
    return read;
  }
  if (!files.exists(timer_file)) {
    read.problem =
        " timer.dat not found (" + files.path_of(timer_file) + "); the event timer waits for it";
    return read;
  }
  std::optional<std::string> text = files.read(timer_file);
  if (!text) {
    read.problem = " timer.dat cannot be read (" + files.path_of(timer_file) +
                   "), perhaps held by its writer; the event timer tries again";
    return read;
  }
  return read_timer_text(*text, k.st.doppler_source.empty());
}

// This tick's reading of timer.dat. A file whose size and time are those of the
// last reading, made when it had long been written, is not read again: what it
// said then still holds (a tracker may leave a large file in place for hours).
TimerRead timer_file_now(app::Kestrel& k) {
  auto& memo = k.features.timer_file;
  std::optional<platform::FileStamp> stamp = k.svc.files.stamp(timer_file);
  if (stamp && memo.stamp && *stamp == *memo.stamp && memo.stamp->settled) {
    TimerRead same;
    if (memo.last_event)
      same.event = TimerEvent{memo.last_event->keyword, memo.last_event->selection, std::nullopt};
    else
      same.problem = memo.problem;
    return same;
  }
  TimerRead read = take_timer_file(k);
  memo.stamp = stamp;
  // The doppler source is taken once; a reading kept for later ticks leaves it out.
  memo.last_event.reset();
  if (read.event) memo.last_event = {read.event->keyword, read.event->selection};
  return read;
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
    winorbit_start(k);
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
  operating::satellite_operation(k);
  operating::Parse_sat_selection(k);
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
  // Taken as the event's even when it cannot be recalled: the refusal is said once.
  st.mem_selection = event.selection;
  const std::optional<storage::Memory> mem = operating::memory_to_recall(k);
  if (!mem) return;
  radio::cat_on(k);
  k.frm_main.set_enabled(true);
  st.sat_selection.clear();
  operating::normal_operation(k);
  operating::recall_memory(k, *mem);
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
  // A needed line without its line end may be one its writer is still writing:
  // "146.9" may yet become "146.94". It is taken once its end is there, however
  // long that takes.
  read.unfinished = last_taken + 1 == lines.size() && !app::ends_with_line_end(text);
  if (read.unfinished) {
    read.problem =
        " timer.dat ends in the middle of a line; the event timer waits for the line to be "
        "finished";
    return read;
  }
  read.event = TimerEvent{data[0], data[1], std::nullopt};
  if (wanted == 3) read.event->doppler_source = data[2];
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
  // Each run reports a file that is not there yet afresh, and reads it afresh.
  k.features.timer_file = {};
  m.Timer2.set_enabled(true);
}

void event_timer_stop(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.Timer2.set_enabled(false);
  m.cmd_timer.set_back_colour(ui::colour::light_grey);
  operating::normal_operation(k);
  m.cmd_timer.set_enabled(true);
  m.LBL_TIMER.set_visible(false);
  // What the start locked and normal operation does not unlock itself: the
  // Terrestrial button and the WinOrbit, WiSP and external-control buttons.
  m.cmd_normal.set_enabled(true);
  m.frm_function.set_enabled(true);
}

void event_timer_tick(app::Kestrel& k) {
  TimerRead read = timer_file_now(k);
  if (!read.event) {
    report_problem(k, read.problem);
    return;
  }
  std::optional<TimerEvent>& event = read.event;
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

}  // namespace kestrel::links
