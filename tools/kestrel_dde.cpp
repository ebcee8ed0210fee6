// kestrel-dde: a command-line DDE client and stand-in server on the local DDE
// transport, so that a user or a script can drive KESTREL, watch it, or play the
// tracking program it links to.
//
//   kestrel-dde poke SERVICE TOPIC ITEM VALUE
//   kestrel-dde request SERVICE TOPIC ITEM
//   kestrel-dde advise SERVICE TOPIC ITEM
//   kestrel-dde serve SERVICE TOPIC [ITEM=VALUE...]
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dde.hpp"
#include "qt/local_dde.hpp"

namespace {

using kestrel::platform::DdeReply;
namespace wire = kestrel::qt::dde_wire;

const char usage[] =
    "usage: kestrel-dde [--escaped] [--timeout MS] COMMAND SERVICE TOPIC ...\n"
    "\n"
    "  poke SERVICE TOPIC ITEM VALUE    give ITEM a new value\n"
    "  request SERVICE TOPIC ITEM       print ITEM's value\n"
    "  advise SERVICE TOPIC ITEM        print ITEM's value and every change, until\n"
    "                                   interrupted or the server goes away\n"
    "  serve SERVICE TOPIC [ITEM=VALUE...]\n"
    "                                   publish items: each line ITEM=VALUE on standard\n"
    "                                   input sets one; each poke a client makes is\n"
    "                                   printed as ITEM=VALUE; ends on interrupt or TERM\n"
    "\n"
    "  --escaped     values on the command line, on standard input and in the output\n"
    "                are escaped as on the wire: every byte outside ! to ~, and %\n"
    "                itself, written as %XX (so a value may hold blanks, CR, LF, NUL)\n"
    "  --timeout MS  how long poke and request wait for the answer (default 5000)\n"
    "  --help        this text; --version: the release\n"
    "\n"
    "The sockets live in $XDG_RUNTIME_DIR/kestrel-dde (or /tmp/kestrel-dde-UID).\n"
    "Exit status: 0 done, 1 the DDE transaction failed, 2 wrong usage.\n";

// Set by main while it reads the options, before either command runs; after that it is only read.
bool escaped = false;

// Messages go to standard error, so a script reading standard output sees only values.
void say(const std::string& text) { std::fprintf(stderr, "kestrel-dde: %s\n", text.c_str()); }

// One value as it goes to standard output.
void print_value(const std::string& value) {
  // With --escaped a line feed inside the value becomes %0A, so the one added here is the only one
  // and each value fills exactly one line.
  std::string out = (escaped ? wire::escape(value) : value) + "\n";
  // Written by length, not as a C string, so a NUL inside the value does not cut it short. The
  // flush lets a reader on a pipe see each value at once.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

// A value as the user wrote it; nothing when its escapes are broken.
std::optional<std::string> value_from_user(const std::string& text) {
  if (!escaped) return text;
  // An empty value is valid, so it is answered here and stays distinct from the empty optional
  // that means broken escapes.
  if (text.empty()) return std::string();
  return wire::unescape(text);
}

// Ends the event loop once: a refused conversation fails the waiting request
// and then closes, and only the first says why.
void end(int code, const std::string& why = {}) {
  static bool ended = false;
  if (ended) return;
  ended = true;
  if (!why.empty()) say(why);
  QCoreApplication::exit(code);
}

// SIGINT and SIGTERM end the event loop through a pipe, the one safe way out of
// a signal handler.
int signal_pipe[2] = {-1, -1};

// Only write() is called here, since it is async-signal-safe; the real work is left to the
// notifier on the read end.
void on_signal(int) {
  char b = 1;
  [[maybe_unused]] ssize_t n = ::write(signal_pipe[1], &b, 1);
}

// The caller must hold the result until exec() returns, because destroying the notifier stops the
// watch. If the pipe cannot be made, no handler is installed and both signals keep the action they
// had.
std::unique_ptr<QSocketNotifier> quit_on_signals() {
  if (::pipe2(signal_pipe, O_CLOEXEC) != 0) return nullptr;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  // A signal that arrives between sigaction and this line is not lost: its byte waits in the pipe
  // until the event loop runs.
  auto n = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(n.get(), &QSocketNotifier::activated, [] { end(0); });
  return n;
}

// For failures before the event loop starts, where end() would not do: QCoreApplication::exit has
// no effect without a running loop.
int fail(const std::string& why) {
  say(why);
  return 1;
}

// Relies on main having checked the argument count: args[3] exists only for poke. The callbacks
// set here run inside exec(), and the status they pass to end() becomes the return value.
int run_client(const std::string& command, const std::vector<std::string>& args, int timeout_ms) {
  const std::string& service = args[0];
  const std::string& topic = args[1];
  const std::string& item = args[2];
  std::optional<std::string> value;
  if (command == "poke") {
    value = value_from_user(args[3]);
    if (!value) {
      say("VALUE is not escaped correctly: " + args[3]);
      return 2;
    }
  }

  // Declared before the conversation, so it is destroyed after it.
  kestrel::qt::LocalDdeClient client;
  std::string error;
  std::unique_ptr<kestrel::platform::DdeConversation> c = client.connect(service, topic, error);
  if (!c) return fail(error);
  c->on_closed = [](const std::string& why) { end(1, why); };
  auto finish = [](const DdeReply& r, bool print) {
    if (!r.ok()) return end(1, r.error);
    if (print) print_value(r.value);
    end(0);
  };

  // Declared at function level so that it is still alive while exec() runs.
  QTimer deadline;
  if (command == "request") {
    c->request(item, [finish](const DdeReply& r) { finish(r, true); });
  } else if (command == "poke") {
    c->poke(item, *value, [finish](const DdeReply& r) { finish(r, false); });
  } else {
    // Runs for each value, so success prints and keeps the loop going; only an error ends it.
    c->advise(item, [](const DdeReply& r) {
      if (!r.ok()) return end(1, r.error);
      print_value(r.value);
    });
    // A watch has no time limit, so zero skips the timer below and --timeout has no effect on
    // advise.
    timeout_ms = 0;
  }
  if (timeout_ms > 0) {
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&service, timeout_ms] {
      end(1, "no answer from " + service + " within " + std::to_string(timeout_ms) + " ms");
    });
    deadline.start(timeout_ms);
  }
  auto stop_watch = quit_on_signals();
  return QCoreApplication::exec();
}

// "ITEM=VALUE" into the table; false when the text is no such pair.
bool set_item(kestrel::platform::DdeItemTable& table, const std::string& pair) {
  // The first '=' splits the pair, so "A=b=c" sets A to "b=c". "A=" sets an empty value, while
  // "=x" is refused for want of a name. Only the value is unescaped; the name is taken as written.
  std::size_t eq = pair.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  std::optional<std::string> value = value_from_user(pair.substr(eq + 1));
  if (!value) return false;
  table.set(pair.substr(0, eq), *value);
  return true;
}

int run_server(const std::vector<std::string>& args) {
  const std::string& service = args[0];
  const std::string& topic = args[1];
  kestrel::platform::DdeItemTable table;
  // The starting items are in the table before it is served, and a bad pair ends the run with
  // status 2 before serving begins.
  for (std::size_t i = 2; i < args.size(); ++i)
    if (!set_item(table, args[i])) {
      say("not an ITEM=VALUE pair: " + args[i]);
      return 2;
    }
  // Prints the same ITEM=VALUE form that set_item reads, with the value escaped under the same
  // option.
  table.on_poke = [](const std::string& item, const std::string& value) {
    std::string out = item + "=" + (escaped ? wire::escape(value) : value) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  };

  kestrel::qt::LocalDdeServer server;
  std::string error;
  std::unique_ptr<kestrel::platform::DdePublication> pub =
      server.serve(service, topic, table, error);
  if (!pub) return fail(error);
  // A plain pointer to what pub owns. It is cleared after exec() because pub is destroyed before
  // the table, which would otherwise be left pointing at a dead object.
  table.publication = pub.get();
  say("serving " + service + "|" + topic + " on " + server.socket_of(service).string());

  // Standard input: one ITEM=VALUE a line. No O_NONBLOCK (it would reach the
  // terminal the shell shares): one read per notice never blocks.
  std::string pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[4096];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      // At end of file the descriptor stays readable, so an enabled notifier would fire without
      // pause.
      input.setEnabled(false);  // the script is done; the items stay served
      return;
    }
    // A read may end in mid-line. After "A=1\nB=" the loop sets A and keeps "B="; a following
    // "2\n" completes it as "B=2".
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      // Blank lines are skipped. A bad line is only reported and serving goes on, unlike a bad
      // pair on the command line.
      if (!line.empty() && !set_item(table, line)) say("not an ITEM=VALUE line: " + line);
    }
    // Whole lines are already gone by now, so this measures only the unfinished tail and bounds
    // how far it can grow.
    if (pending.size() > wire::max_line) {
      say("input line too long, dropped");
      pending.clear();
    }
  });
  auto stop_watch = quit_on_signals();
  int code = QCoreApplication::exec();
  table.publication = nullptr;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  int timeout_ms = 5000;
  while (!args.empty() && args[0].rfind("--", 0) == 0) {
    if (args[0] == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (args[0] == "--version") {
      std::puts("kestrel-dde " KESTREL_VERSION);
      return 0;
    }
    if (args[0] == "--escaped") {
      escaped = true;
      args.erase(args.begin());
    } else if (args[0] == "--timeout" && args.size() > 1) {
      char* end = nullptr;
      long ms = std::strtol(args[1].c_str(), &end, 10);
      if (*end != '\0' || ms <= 0 || ms > 3600000) {
        say("--timeout wants milliseconds, 1 to 3600000");
        return 2;
      }
      timeout_ms = static_cast<int>(ms);
      args.erase(args.begin(), args.begin() + 2);
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (args.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  const std::size_t wanted = command == "poke" ? 4 : command == "serve" ? 2 : 3;
  const bool known =
      command == "poke" || command == "request" || command == "advise" || command == "serve";
  if (!known || (command == "serve" ? args.size() < wanted : args.size() != wanted)) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (command == "serve") return run_server(args);
  return run_client(command, args, timeout_ms);
}
