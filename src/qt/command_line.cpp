#include "qt/command_line.hpp"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <optional>

#include "qt/host_port.hpp"

namespace kestrel::qt {

namespace {

// [HOST:]PORT with a port from 1 to 65535 (--rigctld, --rotctld); a colon
// with no host before it names none.
bool valid_host_port(const std::string& text) {
  const std::optional<HostPort> split = split_host_port(text);
  return split && !split->host.empty();
}

// The options QGuiApplication and QApplication take for themselves (the
// platform plugin, the X display, the style, ...): accepted here and left on the
// command line for QApplication, which removes them before anything else looks.
struct QtOwn {
  // Without dashes, as QCommandLineOption takes it.
  const char* name;
  // Must match what Qt does with the option: were "platform" false here, the "offscreen" of
  // "-platform offscreen" would be left over as an unexpected argument and the line refused.
  bool takes_value;
};
constexpr QtOwn qt_own_options[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qmljsdebugger", true},      {"qwindowgeometry", true},
    {"qwindowicon", true}, {"qwindowtitle", true},      {"reverse", false},
    {"session", true},    {"display", true},            {"geometry", true},
    {"style", true},      {"stylesheet", true},         {"widgetcount", false},
    {"nograb", false},    {"dograb", false},            {"sync", false},
};

struct Parser {
  QCommandLineParser p;
  QCommandLineOption help = p.addHelpOption();
  QCommandLineOption version = p.addVersionOption();
  QCommandLineOption device{"device",
                            "The serial device of the radio, instead of the configured port "
                            "(/dev/ttyUSB0, /dev/serial/by-id/..., a pseudo-terminal).",
                            "PATH"};
  QCommandLineOption data_dir{"data-dir",
                              "The directory of ft736.cfg and the other data files (default: "
                              "$KESTREL_DATA, else ~/.local/share/kestrel, made from the "
                              "examples on the first start; \".\" is the current directory).",
                              "DIR"};
  QCommandLineOption simulate{"simulate", "Run against the built-in virtual FT-736R."};
  QCommandLineOption trace_cat{"trace-cat",
                               "Print every CAT frame and reply in hex on standard error."};
  QCommandLineOption rigctld{"rigctld",
                             "Let Hamlib programs drive the radio over the rigctld protocol "
                             "on PORT (on 127.0.0.1 unless HOST is given).",
                             "[HOST:]PORT"};
  QCommandLineOption rigctld_all_users{
      "rigctld-allow-all-local-users",
      "Let every account on this machine use the --rigctld server, as Hamlib's rigctld does. "
      "Warning: any local user can then tune the radio and key the transmitter. Without it "
      "a loopback server takes only this account's clients."};
  QCommandLineOption headless{"headless",
                              "No windows (no display needed): every message box is a line on "
                              "standard error, answered as it would be by default. The radio "
                              "link, polling, the DDE service, --rigctld and --rotctld all run."};
  QCommandLineOption rotctld{"rotctld",
                             "Turn the antennas through Hamlib's rotator daemon rotctld on PORT "
                             "(on 127.0.0.1 unless HOST is given).",
                             "[HOST:]PORT"};
  QCommandLineOption parport{"parport",
                             "The parallel-port device, instead of the one for the configured "
                             "address.",
                             "DEVICE"};

  Parser() {
    p.setApplicationDescription("Control program for the Yaesu FT-736R transceiver.");
    // "-platform offscreen" is one of Qt's own options, not -p -l -a ...
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOptions({device, data_dir, simulate, trace_cat, rigctld, rigctld_all_users, rotctld,
                  parport, headless});
    for (const QtOwn& o : qt_own_options) {
      QCommandLineOption own(QString::fromLatin1(o.name));
      if (o.takes_value) own.setValueName("VALUE");
      own.setFlags(QCommandLineOption::HiddenFromHelp);
      p.addOption(own);
    }
  }
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine out;
  auto fail = [&out](std::string why) {
    out.action = CommandLine::Action::Error;
    out.error = std::move(why);
    return out;
  };
  Parser parser;
  QStringList list{QStringLiteral("kestrel")};
  for (const std::string& a : args) list << QString::fromStdString(a);
  const bool parsed = parser.p.parse(list);
  // --help and --version answer whatever else the line holds.
  if (parser.p.isSet(parser.help) || parser.p.isSet(QStringLiteral("help-all"))) {
    out.action = CommandLine::Action::Help;
    return out;
  }
  if (parser.p.isSet(parser.version)) {
    out.action = CommandLine::Action::Version;
    return out;
  }
  if (!parsed) return fail(parser.p.errorText().toStdString());
  if (!parser.p.positionalArguments().isEmpty())
    return fail("unexpected argument " + parser.p.positionalArguments().first().toStdString());

  Options& o = out.options;
  auto value = [&parser](const QCommandLineOption& opt, std::string& into) {
    if (!parser.p.isSet(opt)) return true;
    into = parser.p.value(opt).toStdString();
    return !into.empty();
  };
  if (!value(parser.device, o.device)) return fail("--device needs a device path");
  if (!value(parser.data_dir, o.data_dir)) return fail("--data-dir needs a directory");
  if (!value(parser.parport, o.parport)) return fail("--parport needs a device path");
  if (!value(parser.rigctld, o.rigctld) ||
      (parser.p.isSet(parser.rigctld) && !valid_host_port(o.rigctld)))
    return fail("--rigctld needs [HOST:]PORT with a port from 1 to 65535");
  if (!value(parser.rotctld, o.rotctld) ||
      (parser.p.isSet(parser.rotctld) && !valid_host_port(o.rotctld)))
    return fail("--rotctld needs [HOST:]PORT with a port from 1 to 65535");
  o.simulate = parser.p.isSet(parser.simulate);
  o.trace_cat = parser.p.isSet(parser.trace_cat);
  o.headless = parser.p.isSet(parser.headless);
  o.rigctld_allow_all_local_users = parser.p.isSet(parser.rigctld_all_users);
  // Qt's own, read only to tell before Qt starts whether the windows have a display.
  o.platform = parser.p.value(QStringLiteral("platform")).toStdString();
  o.x_display = parser.p.value(QStringLiteral("display")).toStdString();
  return out;
}

// Builds a Parser just for its help text; no command line is read.
std::string usage_text() {
  Parser parser;
  std::string text = parser.p.helpText().toStdString();
  // Qt names the program by the path it was started with, or not at all before
  // the application exists; the usage line names it as a user types it.
  const auto end_of_line = text.find('\n');
  const auto options = text.find(" [options]");
  // "Usage: /usr/bin/kestrel [options]" becomes "Usage: kestrel [options]": all before the marker
  // is replaced. If the marker is not on the first line, the text stays as Qt wrote it.
  if (options != std::string::npos && options < end_of_line)
    text.replace(0, options, "Usage: kestrel");
  return text;
}

// The two literals are joined by the compiler, so KESTREL_VERSION must be defined as a quoted
// string.
std::string version_text() { return "kestrel " KESTREL_VERSION; }

}  // namespace kestrel::qt
