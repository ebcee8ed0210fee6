// Hamlib's rigctld protocol as a client speaks it, line by line, each command
// read, carried out on the station and answered as the rigctld server does.
// Whatever a line holds, every command must take something off it and every
// answer must end its line, or a client would wait for it for ever.
#include "links/rigctl_commands.hpp"
#include "links/rigctl_protocol.hpp"
#include "fuzz_rig.hpp"

using namespace kestrel;
namespace rigctl = features::rigctl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  const std::string text = fuzz::text_of(data, size);
  rigctl::Session session;
  rigctl::client_connected(r.k);
  std::size_t from = 0;
  while (from < text.size() && !session.quit) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view rest = line;
    while (!session.quit) {
      const std::size_t before = rest.size();
      std::optional<rigctl::Request> request = rigctl::next_request(rest, session.vfo_mode);
      if (!request) break;
      if (rest.size() >= before && before > 0) fuzz::finding("a command took nothing: " + line);
      const std::string answer = rigctl::format(*request, rigctl::execute(r.k, session, *request));
      if (answer.empty() || answer.back() != '\n')
        fuzz::finding("an answer without its line end for: " + line + "\n" + answer);
    }
  }
  rigctl::client_disconnected(r.k, session);
  r.check_frames();
  return 0;
}
