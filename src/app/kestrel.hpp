// The station context: the station record, every window, and the platform
// services, handed to every operation. Operations are plain functions over it in
// the module that owns them; nothing here is global.
#pragma once

#include <functional>
#include <memory>

#include "app/feature_state.hpp"
#include "app/station.hpp"
#include "app/transmit_queue.hpp"
#include "platform/dde.hpp"
#include "platform/services.hpp"
#include "ui/ctcss_select_window.hpp"
#include "ui/diagnostic_window.hpp"
#include "ui/error_window.hpp"
#include "ui/graph_control_window.hpp"
#include "ui/graph_window.hpp"
#include "ui/intro_window.hpp"
#include "ui/keypad_window.hpp"
#include "ui/main_window.hpp"
#include "ui/parallel_window.hpp"
#include "ui/repeater_window.hpp"
#include "ui/rig_setup_window.hpp"
#include "ui/rx_conv_window.hpp"
#include "ui/sat_setup_window.hpp"
#include "ui/setup_comm_window.hpp"
#include "ui/timezone_window.hpp"

namespace kestrel::app {

struct Services {
  platform::SerialPort& serial;
  platform::Pacer& pacer;
  platform::Prompts& prompts;
  platform::Clock& clock;
  platform::Environment& env;
  platform::DataFiles& files;
  platform::ParallelPort& parallel;
  platform::ProcessStarter& process;
  platform::SerialDevices& devices;
};

struct Kestrel {
  explicit Kestrel(Services s) : svc(s) {}
  Kestrel(const Kestrel&) = delete;
  Kestrel& operator=(const Kestrel&) = delete;

  Station st;
  // Each feature's own state between events.
  FeatureState features;

  ui::IntroWindow frm_intro;
  ui::MainWindow frm_main;
  ui::DiagnosticWindow frm_diagnostic;
  ui::ErrorWindow frm_errors;
  ui::SatSetupWindow Frm_sat_setup;
  ui::RepeaterWindow frm_repeater;
  ui::CtcssSelectWindow frm_ctcss_select;
  ui::RigSetupWindow frm_rig_setup;
  ui::RxConvWindow FRM_RX_CONV;
  ui::SetupCommWindow frm_setup_comm;
  ui::TimezoneWindow frm_timezone;
  ui::GraphWindow frm_Graph;
  ui::GraphControlWindow frm_ctrl;
  ui::ParallelWindow frm_parallel;
  ui::KeypadWindow frm_keypad;

  Services svc;

  // The DDE client the WinOrbit and WiSP links talk through (none: they cannot
  // open), and the conversation each link holds while it is open.
  platform::DdeClient* dde = nullptr;
  struct DdeLinks {
    std::unique_ptr<platform::DdeConversation> winorbit, wisp;
    // While the WinOrbit links are being opened (its first values may arrive at once).
    bool winorbit_opening = false;
    // No elevation has come over the WinOrbit link since it was opened.
    bool winorbit_first_due = false;
    // WinOrbit's doppler rides on the radio frequencies, from winorbit_start to
    // winorbit_stop: the references hold the satellite's own frequencies and
    // must not be taken from the radio, or the next correction lands on the last.
    bool winorbit_tracking = false;
    // The WinOrbit boxes still hold the values of a session that has ended: the
    // diagnostic window shows them, the next session must not act on them.
    bool winorbit_values_old = false;
  } dde_links;

  // Where one feature hands values to another that may not be wired in: the
  // S-meter reply handler feeds the graph, the log, the discriminator AFC and
  // the AQS message check through these. Each feature fills its own.
  struct Hooks {
    std::function<void(std::uint8_t)> smeter_reading;    // every S-meter reply
    std::function<void(std::uint8_t)> squelch_reading;   // every squelch-status reply
    std::function<void(std::uint8_t)> disc_afc_correct;  // every S-meter reply
    std::function<void(const platform::Bytes&)> aqs_message;  // 15-byte blocks while AQS is on
    // The radio's module settings changed: the band buttons follow. Operating fills it.
    std::function<void()> modules_changed;
    // Operating the station ends the links that live above it through these;
    // the links fill them.
    std::function<void()> winorbit_stop;
    std::function<void()> wisp_stop;
    // External code 1000 ends the program as File, Exit does; the program fills it.
    std::function<void()> exit_program;
    // The serial line came back after CAT on was sent again: the program sends
    // the radio's state in the order start-up does.
    std::function<void()> radio_restored;
    // What the window shows of the radio's link; the features that draw it fill these.
    // The S-meter and the squelch-status replies, each before the readers above.
    std::function<void(std::uint8_t)> show_smeter;
    std::function<void(std::uint8_t)> show_squelch;
    std::function<void(bool)> show_keying;   // the transmitter keyed (true) or let go
    std::function<void()> show_link_health;  // the line's health or its port changed
    // S-meter polling's timer runs (true) or stops; the program gives it the
    // main window's timer, whose tick it wires to the polling round.
    std::function<void(bool)> poll_timer;
  } hooks;

  // The S-meter log, held open while logging is on.
  std::unique_ptr<platform::AppendFile> log_file;

  // What comes back from the radio tells of the line to it; radio/link_health.cpp
  // keeps it.
  struct LinkHealth {
    enum class State {
      waiting,         // asked, and no reply yet since start-up or the port's return
      answering,       // the radio answers
      no_reply,        // polling rounds have gone unanswered
      not_understood,  // bytes came back, but none made a reply of the radio's
      port_gone,       // the serial port went away
      unchecked,       // S-meter polling is off: nothing asks the radio
    } state = State::waiting;
    // Polling rounds sent since the radio last answered.
    int rounds_unanswered = 0;
    // Bytes that made no reply came since the radio last answered.
    bool garbled = false;
  } link_health;

  // Every window, for the view and for lookups by name.
  std::vector<ui::Window*> windows() {
    return {&frm_intro,     &frm_main,         &frm_diagnostic, &frm_errors,   &Frm_sat_setup,
            &frm_repeater,  &frm_ctcss_select, &frm_rig_setup,  &FRM_RX_CONV,  &frm_setup_comm,
            &frm_timezone,  &frm_Graph,        &frm_ctrl,       &frm_parallel, &frm_keypad};
  }

  // Set when the program has asked to end (exit or main window closed).
  bool ended = false;
  // The CAT link's own state; radio/cat_link.cpp works it.
  struct CatLink {
    TransmitQueue queue;
    bool pausing = false;  // a pacing pause is running
    bool pumping = false;  // the queue is being worked through
    // CAT off has been queued to end the program: nothing goes out after it.
    bool closed = false;
    // The end stopped waiting for a line that does not take its frames.
    bool end_given_up = false;
    bool cat_on_written = false;  // a CAT-on frame has gone out this run
    // The last transmit frame handed to the port keyed the transmitter.
    bool keyed_on_line = false;
    // The line has stopped taking data, and the operator has been told.
    bool line_stalled = false;
    // Frames that could not be written have been reported (once, until the port works again).
    bool drop_reported = false;
    // The tracker update whose frames are being queued; 0 outside one.
    std::uint64_t tracker_update = 0;
    std::uint64_t tracker_updates = 0;
    // Bytes read from the radio that do not make a whole reply yet.
    platform::Bytes received;
  } cat;
  // The start-up sequence is running (a signal then ends it where it stands).
  bool starting = false;
};

}  // namespace kestrel::app
