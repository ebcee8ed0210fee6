// One rigctld client's line as the server runs it: every command read off it,
// carried out on the station and answered. Whatever a line holds, every command
// must take something off it and every answer must end its line, or a client
// would wait for it for ever.
#pragma once

#include <string>
#include <string_view>

#include "fuzz_rig.hpp"
#include "links/rigctl_commands.hpp"
#include "links/rigctl_protocol.hpp"

namespace kestrel::fuzz {

inline void answer_line(FuzzRig& r, links::rigctl::Session& session, const std::string& line) {
  namespace rigctl = links::rigctl;
  std::string_view rest = line;
  while (!session.quit) {
    const std::size_t before = rest.size();
    std::optional<rigctl::Request> request = rigctl::next_request(rest, session.vfo_mode);
    if (!request) break;
    if (rest.size() >= before && before > 0) finding("a command took nothing: " + line);
    const std::string answer = rigctl::format(*request, rigctl::execute(r.k, session, *request));
    if (answer.empty() || answer.back() != '\n')
      finding("an answer without its line end for: " + line + "\n" + answer);
  }
}

}  // namespace kestrel::fuzz
