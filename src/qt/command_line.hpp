// Reading the kestrel command line into Options.
#pragma once

#include <string>
#include <vector>

#include "qt/options.hpp"

namespace kestrel::qt {

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  Options options;
  std::string error;  // for Action::Error
};

CommandLine parse_command_line(const std::vector<std::string>& args);
// The usage text printed by --help.
std::string usage_text();
// "KESTREL V3.0 10/4/96".
std::string version_text();

}  // namespace kestrel::qt
