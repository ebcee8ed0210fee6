// The event timer ("Timer" operation): another program steers the radio by
// writing timer.dat. Once cmd_timer is clicked, Timer2 reads the file every
// 1.5 s and applies the satellite or memory selection it names whenever that
// differs from the one in force, so the file can be left in place between changes.
//
// timer.dat, empty lines and "#" lines skipped wherever a line is read:
//   1  "SATELLITE" for a satellite set-up; any other text for a memory
//   2  the satellite or memory selection line
//   3  with "SATELLITE" only: who corrects doppler, "PSK", "WISP" or "WINORBIT";
//      read only until one is known (from startcfg.dat or an earlier tick), and
//      that one stays in force
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/kestrel.hpp"

namespace kestrel::links {

inline constexpr const char* timer_file = "timer.dat";

// The data lines one tick takes from timer.dat.
struct TimerEvent {
  std::string keyword;
  std::string selection;
  // Data line 3; only read when asked for and the keyword is "SATELLITE".
  std::optional<std::string> doppler_source;
};

// What a tick makes of timer.dat's text.
struct TimerRead {
  std::optional<TimerEvent> event;
  // Set when there is no event: the file ends before a line the tick needs, or
  // a needed line has no line end yet.
  std::string problem;
  // The last line needed has no line end: its writer may still be writing it.
  bool unfinished = false;
};

// Reads the data lines of timer.dat's text; data line 3 only when
// `read_doppler_line` and the keyword is "SATELLITE".
TimerRead read_timer_text(std::string_view text, bool read_doppler_line);

// cmd_timer clicked (or startcfg.dat's TIMER): the event timer runs, the
// controls that would fight it are locked.
void event_timer_start(app::Kestrel& k);
// cmd_timer double-clicked: the event timer stops, back to normal operation.
void event_timer_stop(app::Kestrel& k);
// One tick of Timer2.
void event_timer_tick(app::Kestrel& k);

// Doppler source "PSK": the radio is left to an outside doppler program. The
// main window stays on screen out of use and CAT goes off, so the two programs
// never drive the radio at once. A memory from the event timer brings it back.
void hand_over_to_external_doppler(app::Kestrel& k);

void wire_event_timer(app::Kestrel& k);

}  // namespace kestrel::links
