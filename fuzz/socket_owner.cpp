// The kernel's socket table as the rigctld server reads it to tell who
// connected: any text, read in both byte orders. Every row read must be found
// again by its own two ends, with the same owner.
#include "platform/socket_owner.hpp"

#include "fuzz_rig.hpp"

using namespace kestrel;

namespace {

void check(std::string_view table, std::endian order) {
  std::string_view rest = table;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    std::optional<platform::SocketRow> row = platform::parse_socket_row(line, order);
    if (!row) continue;
    std::optional<platform::SocketRow> found =
        platform::find_socket_row(table, row->local, row->remote, order);
    if (!found || !(found->local == row->local) || !(found->remote == row->remote))
      fuzz::finding("a row not found again by its ends: " + std::string(line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string table = fuzz::text_of(data, size);
  check(table, std::endian::little);
  check(table, std::endian::big);
  return 0;
}
