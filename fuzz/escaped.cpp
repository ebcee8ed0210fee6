// Values as `kestrel-dde --escaped` takes them from its command line and
// standard input and prints them: the wire's escaping. Whatever a value holds,
// what unescapes must escape back to a field that unescapes to the same bytes,
// and an escaped field must hold only the bytes a line may carry.
#include "fuzz_rig.hpp"
#include "platform/dde_wire.hpp"

using namespace kestrel;
namespace wire = platform::dde_wire;

namespace {

void escapes_back(const std::string& raw) {
  const std::string field = wire::escape(raw);
  for (char c : field)
    if (c < '!' || c > '~') fuzz::finding("escape left a byte a line cannot carry");
  std::optional<std::string> back = wire::unescape(field);
  if (!back || *back != raw) fuzz::finding("escape does not unescape to the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::text_of(data, size);
  // As typed on the command line: a field that unescapes at all stands for one value.
  if (std::optional<std::string> value = wire::unescape(text)) escapes_back(*value);
  // As raw bytes to be printed escaped.
  escapes_back(text);
  // As a line read from standard input: the fields it splits into join back to it.
  if (std::optional<std::vector<std::string>> fields = wire::split(text)) {
    std::string joined;
    bool first = true;
    for (const std::string& f : *fields) {
      joined += (first ? "" : " ") + wire::escape(f);
      first = false;
    }
    std::optional<std::vector<std::string>> again = wire::split(joined);
    if (!again || *again != *fields) fuzz::finding("a split line does not split the same again");
  }
  return 0;
}
