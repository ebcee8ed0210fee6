// Hamlib's rigctld protocol as a client speaks it, line by line, each command
// read, carried out on the station and answered as the rigctld server does.
#include "rigctl_session.hpp"

using namespace kestrel;
namespace rigctl = links::rigctl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzRig& r = fuzz::rig();
  const std::string text = fuzz::text_of(data, size);
  rigctl::Session session{1};
  rigctl::client_connected(r.k);
  std::size_t from = 0;
  while (from < text.size() && !session.quit) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    fuzz::answer_line(r, session, line);
  }
  rigctl::client_disconnected(r.k, session);
  r.check_frames();
  return 0;
}
