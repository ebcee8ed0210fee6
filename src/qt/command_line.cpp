#include "qt/command_line.hpp"

#include "app/station.hpp"

namespace kestrel::qt {

namespace {

// [HOST:]PORT with a port from 1 to 65535.
bool valid_rigctld(const std::string& text) {
  const auto colon = text.rfind(':');
  const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
  if (colon != std::string::npos && colon == 0) return false;
  if (port.empty() || port.size() > 5) return false;
  for (char ch : port)
    if (ch < '0' || ch > '9') return false;
  const long n = std::stol(port);
  return n >= 1 && n <= 65535;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine out;
  auto fail = [&out](std::string why) {
    out.action = CommandLine::Action::Error;
    out.error = std::move(why);
    return out;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      out.action = CommandLine::Action::Help;
      return out;
    } else if (a == "--version") {
      out.action = CommandLine::Action::Version;
      return out;
    } else if (a == "--device") {
      if (!value(out.options.device)) return fail("--device needs a device path");
    } else if (a == "--data-dir") {
      if (!value(out.options.data_dir)) return fail("--data-dir needs a directory");
    } else if (a == "--simulate") {
      out.options.simulate = true;
    } else if (a == "--trace-cat") {
      out.options.trace_cat = true;
    } else if (a == "--parport") {
      if (!value(out.options.parport)) return fail("--parport needs a device path");
    } else if (a == "--rigctld") {
      if (!value(out.options.rigctld) || !valid_rigctld(out.options.rigctld))
        return fail("--rigctld needs [HOST:]PORT with a port from 1 to 65535");
    } else {
      return fail("unknown option " + a);
    }
  }
  return out;
}

std::string usage_text() {
  return "Usage: kestrel [OPTION]...\n"
         "Control program for the Yaesu FT-736R transceiver.\n"
         "\n"
         "  --device PATH       serial device of the radio (instead of the configured port)\n"
         "  --data-dir DIR      directory of ft736.cfg and the other data files\n"
         "                      (default: the current directory)\n"
         "  --simulate          run against the built-in virtual FT-736R\n"
         "  --trace-cat         print every CAT frame and reply in hex on standard error\n"
         "  --rigctld [HOST:]PORT  let Hamlib programs drive the radio over the rigctld\n"
         "                      protocol on PORT (on 127.0.0.1 unless HOST is given)\n"
         "  --parport DEVICE    parallel-port device (instead of the one for the address)\n"
         "  --help              show this help and exit\n"
         "  --version           show the program version and exit\n";
}

std::string version_text() { return "KESTREL " + app::Station{}.program_version; }

}  // namespace kestrel::qt
