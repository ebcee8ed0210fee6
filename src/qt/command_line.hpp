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
// The usage text printed by --help, generated from the options.
std::string usage_text();
// "kestrel X.Y.Z", the release of this build (the About window keeps the
// program's own version text).
std::string version_text();

}  // namespace kestrel::qt
