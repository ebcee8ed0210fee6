// kestrel: the FT-736R control program.
//
// Builds the platform services, the station context and one view per window,
// runs the start-up sequence and then the event loop until the program asks to end.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/kestrel.hpp"
#include "app/messages.hpp"
#include "platform/dir_files.hpp"
#include "platform/ppdev_port.hpp"
#include "program/startup.hpp"
#include "program/wiring.hpp"
#include "qt/command_line.hpp"
#include "qt/control_timer.hpp"
#include "qt/data_dir.hpp"
#include "qt/display_check.hpp"
#include "qt/info_server.hpp"
#include "qt/instance_lock.hpp"
#include "qt/lazy_views.hpp"
#include "qt/local_dde.hpp"
#include "qt/look.hpp"
#include "qt/pacer.hpp"
#include "qt/platform_services.hpp"
#include "qt/rigctld_server.hpp"
#include "qt/rotctld_client.hpp"
#include "qt/serial_devices.hpp"
#include "qt/serial_port.hpp"
#include "qt/sim_state_window.hpp"
#include "qt/view.hpp"
#include "radio/cat_link.hpp"

namespace {

using namespace kestrel;

// SIGTERM, SIGINT and SIGHUP end the program as closing the main window does
// (CAT off first). The handler only writes a byte; the event loop does the rest.
int signal_pipe[2] = {-1, -1};

void on_signal(int) {
  const char b = 1;
  [[maybe_unused]] const auto n = ::write(signal_pipe[1], &b, 1);
}

// Installed first thing, so a signal during start-up is kept in the pipe until
// the event loop can act on it.
bool catch_signals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return false;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  return true;
}

std::unique_ptr<QSocketNotifier> watch_signals(std::function<void()> on_end) {
  if (signal_pipe[0] < 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [on_end = std::move(on_end)] {
    char b[16];
    [[maybe_unused]] const auto n = ::read(signal_pipe[0], b, sizeof b);
    on_end();
  });
  return notifier;
}

// The application object: widgets need QApplication; a run without windows
// has only the event loop, so it needs no display and no platform plugin.
std::unique_ptr<QCoreApplication> make_application(bool headless, int& argc, char** argv) {
  if (headless) return std::make_unique<QCoreApplication>(argc, argv);
  auto app = std::make_unique<QApplication>(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(qt::control_font(0));
  // Windows hide rather than close; the program ends when the model says so.
  QApplication::setQuitOnLastWindowClosed(false);
  return app;
}

std::unique_ptr<platform::Prompts> make_prompts(bool headless, const QString& data_dir) {
  if (headless) return std::make_unique<qt::StderrPrompts>(data_dir);
  return std::make_unique<qt::QtPrompts>(data_dir);
}

// The data directory chosen, made and seeded on the first start; empty when it
// is not there (said on standard error).
QString ready_data_dir(const qt::Options& options, qt::Seeding& seeding, QString& examples) {
  const QString data_dir =
      qt::choose_data_dir(options.data_dir, qEnvironmentVariable("KESTREL_DATA"));
  // A directory named on the command line is the user's own: a typo in it must
  // not make a new one. The default place is made and seeded on the first start.
  examples = qt::examples_dir();
  seeding = options.data_dir.empty() ? qt::seed_data_dir(data_dir, examples) : qt::Seeding{};
  if (QDir(data_dir).exists()) return data_dir;
  if (!seeding.error.empty()) std::fprintf(stderr, "kestrel: %s\n", seeding.error.c_str());
  std::fprintf(stderr, "kestrel: data directory %s does not exist\n", qPrintable(data_dir));
  return {};
}

// What stops this instance before it starts (another KESTREL holds its data
// directory or its radio): a line on standard error, and a box where there are
// windows, since a program started from the desktop has no terminal.
void tell_refusal(const std::string& text, platform::Prompts& prompts, bool headless) {
  std::fprintf(stderr, "kestrel: %s\n", text.c_str());
  std::fflush(stderr);
  if (!headless) prompts.message_box(text, "KESTREL");
}

// A lock that cannot be taken at all (no place to write it) does not stop the
// program: it is only said.
bool lock_taken(const qt::InstanceLocks::Result& r, platform::Prompts& prompts, bool headless) {
  if (r.outcome == qt::InstanceLocks::Outcome::HeldByAnother) {
    tell_refusal(r.message, prompts, headless);
    return false;
  }
  if (r.outcome == qt::InstanceLocks::Outcome::NotLockable)
    std::fprintf(stderr, "kestrel: %s\n", r.message.c_str());
  return true;
}

// What the program reaches on this machine: its files, the clock, the serial
// line and the rest, each the real one.
struct MachineServices {
  MachineServices(const qt::Options& options, const QString& data_dir)
      : files{data_dir.toStdString()},
        parallel{options.parport},
        serial{qt::make_serial_port(line_options(options, devices))} {}

  app::Services services(platform::Prompts& prompts) {
    return app::Services{*serial, pacer, prompts, clock, env, files, parallel, process, devices};
  }

  platform::DirFiles files;
  qt::QtClock clock;
  qt::QtEnvironment env;
  platform::PpdevPort parallel;
  qt::QtProcessStarter process;
  qt::QtSerialDevices devices;  // before the serial line, which is chosen from it
  std::unique_ptr<platform::SerialPort> serial;
  qt::QtPacer pacer;

 private:
  // --device first, else the device saved in Setup, Comm Port, else the port number's.
  static qt::Options line_options(qt::Options options, qt::QtSerialDevices& devices) {
    options.device = qt::chosen_device(options.device, devices);
    return options;
  }
};

// A radio another KESTREL drives is not shared: this one says who has it and ends.
// A device chosen later in Setup, Comm Port is only refused: the program goes on.
// The lock of a device taken is held by the line while it is on that device.
void guard_the_radio(platform::SerialPort& serial, qt::InstanceLocks& locks, app::Kestrel& k,
                     platform::Prompts& prompts, bool headless, int& exit_code,
                     const bool& started) {
  auto* line = dynamic_cast<qt::QtSerialPort*>(&serial);
  if (!line) return;
  line->claim = [&locks, &k, &prompts, headless, &exit_code,
                 &started](const std::string& device) -> qt::QtSerialPort::Claim {
    qt::InstanceLocks::Result r = locks.take_device(QString::fromStdString(device));
    if (lock_taken(r, prompts, headless)) return {{}, std::move(r.held)};
    if (started) return {r.message, {}};
    exit_code = 1;
    program::close_main_window(k);
    return {r.message, {}};
  };
}

// After every event: the error window's new lines go to standard error too, so
// that a station run from a terminal or by a script sees what went wrong; and
// the program ends once CAT off, its last frame, is out, and the rotator has
// taken the park position (or has had its time). A line that has stopped
// taking data is waited for a short bound only.
struct EndOfEvent {
  app::Kestrel& k;
  const int& exit_code;
  const std::shared_ptr<qt::RotctldClient>& rotctld;
  // Held outside, since the dispatcher's later additions copy this call.
  std::size_t& errors_echoed;
  QTimer& drain_bound;

  void operator()() {
    const std::vector<std::string>& lines = k.frm_errors.txt_lines.items();
    for (; errors_echoed < lines.size(); ++errors_echoed)
      std::fprintf(stderr, "kestrel: %s\n", lines[errors_echoed].c_str());
    std::fflush(stderr);
    if (!k.ended) return;
    if (!radio::end_held_by_stalled_line(k))
      drain_bound.stop();
    else if (!drain_bound.isActive())
      drain_bound.start(radio::end_drain_bound_ms);
    if (radio::cat_idle(k) && (!rotctld || rotctld->may_end())) QCoreApplication::exit(exit_code);
  }
};

// Other programs read and poke frm_diagnostic's boxes as service "KESTREL",
// topic "Info".
std::shared_ptr<links::InfoServer> serve_info(qt::LocalDdeServer& dde_server, app::Kestrel& k,
                                              qt::Dispatcher& dispatcher) {
  dde_server.on_trouble = [&k](const std::string& text) { app::error_print_timed(k, " " + text); };
  std::string dde_error;
  auto info_server = qt::start_info_server(dde_server, k.frm_diagnostic, dispatcher, dde_error);
  if (!info_server)
    app::error_print_timed(k, " The DDE server KESTREL|Info could not start: " + dde_error);
  else
    qt::answer_pokes_once_sent(*info_server, k);
  return info_server;
}

// The model's timers run with windows or without them; the views only draw.
struct Screen {
  std::unique_ptr<qt::ModelTimers> timers;
  std::unique_ptr<qt::LazyViews> views;
  std::unique_ptr<qt::SimStateWindow> sim_window;
};

Screen show_windows(app::Kestrel& k, qt::Dispatcher& dispatcher, platform::SerialPort& serial,
                    bool headless) {
  Screen screen;
  screen.timers = std::make_unique<qt::ModelTimers>(k.windows(), dispatcher);
  if (headless) return screen;
  screen.views = std::make_unique<qt::LazyViews>(k.windows(), dispatcher, k.frm_main);
  screen.sim_window = qt::make_sim_state_window(serial);
  if (qt::View* main_view = dispatcher.view_of(k.frm_main); screen.sim_window && main_view) {
    qt::make_room_beside(*main_view, *screen.sim_window);
    qt::show_beside(*screen.sim_window, *main_view->top());
  }
  return screen;
}

int run(const qt::Options& options, int& argc, char** argv) {
  if (!options.headless) {
    const std::string no_display =
        qt::missing_display(options.platform, options.x_display, qt::QtEnvironment{});
    if (!no_display.empty()) {
      std::fprintf(stderr, "kestrel: %s\n", no_display.c_str());
      return 2;
    }
  }
  const std::unique_ptr<QCoreApplication> app = make_application(options.headless, argc, argv);
  // Qt takes the whole locale from the environment. Frames, displays and data
  // files are written and read with a period whatever the user's number format,
  // so the C library keeps the "C" number format; the clock still reports the
  // user's own separator, which start-up checks.
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setApplicationName(QStringLiteral("KESTREL"));

  qt::Seeding seeding;
  QString examples;
  const QString data_dir = ready_data_dir(options, seeding, examples);
  if (data_dir.isEmpty()) return 2;

  const std::unique_ptr<platform::Prompts> prompts = make_prompts(options.headless, data_dir);
  qt::InstanceLocks locks{data_dir};
  if (!lock_taken(locks.take_data_dir(data_dir), *prompts, options.headless)) return 1;

  MachineServices machine{options, data_dir};
  app::Kestrel k{machine.services(*prompts)};
  program::wire_all(k);
  if (const std::string said = qt::seeding_message(data_dir, examples, seeding); !said.empty())
    app::tell_operator(k, said);
  if (const std::string why = machine.devices.refusal(); !why.empty())
    app::tell_operator(
        k, "kestrel.conf cannot be used: " + why + "; no serial device saved in Setup is known");

  int exit_code = 0;
  bool started = false;
  guard_the_radio(*machine.serial, locks, k, *prompts, options.headless, exit_code, started);

  qt::Dispatcher dispatcher;
  dispatcher.sync_once_a_frame = true;
  std::shared_ptr<qt::RotctldClient> rotctld;
  dispatcher.on_fault = [&k](const std::string& why) {
    app::error_print_timed(k, " Internal fault, event abandoned: " + why);
  };
  std::size_t errors_echoed = 0;
  QTimer drain_bound;
  drain_bound.setSingleShot(true);
  QObject::connect(&drain_bound, &QTimer::timeout,
                   [&dispatcher, &k] { dispatcher.run([&k] { radio::give_up_the_end(k); }); });
  dispatcher.after_event = EndOfEvent{k, exit_code, rotctld, errors_echoed, drain_bound};
  auto* windowed_prompts = dynamic_cast<qt::QtPrompts*>(prompts.get());
  if (windowed_prompts) {
    windowed_prompts->before_events = [&dispatcher] { dispatcher.sync_all(); };
    windowed_prompts->main_window = [&dispatcher, &k]() -> QWidget* {
      const qt::View* main_view = dispatcher.view_of(k.frm_main);
      return main_view ? main_view->top() : nullptr;
    };
  }
  // Every frame leaves from an event of its own, so what it changes is drawn
  // and an end waiting for it is noticed.
  machine.pacer.deliver = [&dispatcher](const std::function<void()>& call) {
    dispatcher.run(call);
  };

  qt::LocalDdeServer dde_server{qt::dde_socket_dir(), qt::deliver_through(dispatcher)};
  const auto info_server = serve_info(dde_server, k, dispatcher);
  dispatcher.route(machine.serial->on_receive);
  dispatcher.route(machine.serial->on_all_written);
  dispatcher.route(machine.serial->on_stall);
  dispatcher.route(machine.serial->on_failure);
  dispatcher.route(machine.serial->on_restored);
  dispatcher.route(machine.serial->on_refused);

  // The WinOrbit and WiSP links reach their trackers over the same transport.
  qt::LocalDdeClient dde_client{qt::dde_socket_dir(), qt::deliver_through(dispatcher)};
  k.dde = &dde_client;

  const Screen screen = show_windows(k, dispatcher, *machine.serial, options.headless);

  // A signal ends the program at once, whatever is open: a prompt the operator
  // has not answered is closed, and none opens afterwards.
  const auto signal_watch = watch_signals([&dispatcher, &k, windowed_prompts] {
    if (windowed_prompts) windowed_prompts->end();
    dispatcher.run([&k] { program::close_main_window(k); });
  });

  dispatcher.run([&k] { program::start_program(k); });
  started = true;
  if (k.ended && radio::cat_idle(k)) return exit_code;
  std::unique_ptr<qt::RigctldServer> rigctld;
  if (!options.rigctld.empty())
    rigctld =
        qt::start_rigctld(k, dispatcher, options.rigctld, options.rigctld_allow_all_local_users);
  if (!options.rotctld.empty()) rotctld = qt::start_rotctld(k, dispatcher, options.rotctld);
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  catch_signals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const qt::CommandLine cl = qt::parse_command_line(args);
  switch (cl.action) {
    case qt::CommandLine::Action::Help:
      std::fputs(qt::usage_text().c_str(), stdout);
      return 0;
    case qt::CommandLine::Action::Version:
      std::printf("%s\n", qt::version_text().c_str());
      return 0;
    case qt::CommandLine::Action::Error:
      std::fprintf(stderr, "kestrel: %s\nTry 'kestrel --help'.\n", cl.error.c_str());
      return 2;
    case qt::CommandLine::Action::Run:
      break;
  }
  return run(cl.options, argc, argv);
}
