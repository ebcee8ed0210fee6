// What a rotator daemon sends back, and the antenna data the program shows, as
// the rotctld link takes them. The first input byte sets the size of the pieces
// the daemon's bytes arrive in; a line starting "@" stands for antenna data
// shown ("@ 123| 45"), "!" for the connection lost and made again; every other
// piece is the daemon's. Whatever arrives, every command sent must be one
// rotctld reads: "P AZ EL" with two plain numbers to a tenth, the elevation not
// below the horizon, or the limits query.
#include "links/rotctl.hpp"

#include <cmath>
#include <regex>

#include "fuzz_rig.hpp"

using namespace kestrel;

namespace {

void check(const links::rotctl::Step& step) {
  static const std::regex set_pos{R"(P -?[0-9]{1,3}\.[0-9] [0-9]+\.[0-9]\n)"};
  if (step.send.empty() || step.send == "+\\dump_state\n") return;
  if (!std::regex_match(step.send, set_pos)) fuzz::finding("a command rotctld cannot read: " + step.send);
  for (const std::string& line : step.say)
    if (line.find('\n') != std::string::npos) fuzz::finding("a said line holds a line end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 32;
  const std::string text = fuzz::text_of(data + 1, size - 1);
  links::rotctl::Link link;
  link.where = "127.0.0.1:4533";
  check(links::rotctl::connected(link));
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line = std::string_view(text).substr(from, end - from);
    if (line.rfind("@", 0) == 0) {
      if (std::optional<links::rotctl::Position> p = links::rotctl::position_of(line.substr(1)))
        check(links::rotctl::shown(link, *p));
    } else if (line.rfind("!", 0) == 0) {
      check(links::rotctl::lost(link, "Connection refused"));
      check(links::rotctl::connected(link));
    } else {
      for (std::size_t at = 0; at < line.size(); at += piece)
        check(links::rotctl::received(link, line.substr(at, piece)));
    }
    from = end;
  }
  (void)links::rotctl::settled(link);
  return 0;
}
