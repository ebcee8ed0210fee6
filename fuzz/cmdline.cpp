// The kestrel command line, its arguments cut at NUL bytes. Whatever they hold,
// the reading ends in one action; a refusal says why, and what it lets run
// holds only values the program can act on.
#include "fuzz_rig.hpp"
#include "qt/command_line.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::text_of(data, size);
  std::vector<std::string> args;
  std::size_t from = 0;
  while (from <= text.size() && args.size() < 16) {
    std::size_t nul = text.find('\0', from);
    if (nul == std::string::npos) nul = text.size();
    args.push_back(text.substr(from, nul - from));
    from = nul + 1;
  }
  qt::CommandLine line = qt::parse_command_line(args);
  if (line.action == qt::CommandLine::Action::Error && line.error.empty())
    fuzz::finding("a refused command line without a reason");
  if (line.action == qt::CommandLine::Action::Run) {
    const std::string& port = line.options.rigctld;
    if (!port.empty()) {
      const std::string digits = port.substr(port.rfind(':') == std::string::npos ? 0 : port.rfind(':') + 1);
      if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
          std::stol(digits) < 1 || std::stol(digits) > 65535)
        fuzz::finding("a rigctld port the server cannot listen on: " + port);
    }
  }
  return 0;
}
