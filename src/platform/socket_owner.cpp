#include "platform/socket_owner.hpp"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrel::platform {

namespace {

constexpr std::array<std::uint8_t, 12> ipv4_mapped_prefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

template <typename Number>
std::optional<Number> number_of(std::string_view text, int base) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// "0100007F:1F90": the address a 32-bit word at a time, then the port.
std::optional<SocketEnd> end_of(std::string_view word, std::endian order) {
  const std::size_t colon = word.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view hex = word.substr(0, colon);
  if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
  std::optional<std::uint16_t> port = number_of<std::uint16_t>(word.substr(colon + 1), 16);
  if (!port || word.size() - colon - 1 != 4) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  const std::size_t count = hex.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<std::uint8_t> byte = number_of<std::uint8_t>(hex.substr(2 * i, 2), 16);
    if (!byte) return std::nullopt;
    // A little-endian machine writes each word's bytes last first.
    const std::size_t in_word = i % 4;
    const std::size_t at = i - in_word + (order == std::endian::little ? 3 - in_word : in_word);
    bytes[at] = *byte;
  }
  if (count == 4) return ipv4_end({bytes[0], bytes[1], bytes[2], bytes[3]}, *port);
  return SocketEnd{bytes, *port};
}

// The whole table; none when it cannot be read.
std::string table_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

SocketEnd ipv4_end(std::array<std::uint8_t, 4> address, std::uint16_t port) {
  SocketEnd end;
  std::copy(ipv4_mapped_prefix.begin(), ipv4_mapped_prefix.end(), end.address.begin());
  std::copy(address.begin(), address.end(), end.address.begin() + 12);
  end.port = port;
  return end;
}

std::optional<SocketEnd> socket_end(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    sockaddr_in in{};
    std::memcpy(&in, address, sizeof in);
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &in.sin_addr, bytes.size());
    return ipv4_end(bytes, ntohs(in.sin_port));
  }
  if (address->sa_family == AF_INET6) {
    sockaddr_in6 in{};
    std::memcpy(&in, address, sizeof in);
    SocketEnd end;
    std::memcpy(end.address.data(), &in.sin6_addr, end.address.size());
    end.port = ntohs(in.sin6_port);
    return end;
  }
  return std::nullopt;
}

std::optional<SocketRow> parse_socket_row(std::string_view line, std::endian order) {
  // "sl: local remote st tx:rx tr:when retrnsmt uid timeout inode ..."
  const std::vector<std::string_view> words = words_of(line);
  if (words.size() < 10 || words[0].empty() || words[0].back() != ':') return std::nullopt;
  std::optional<SocketEnd> local = end_of(words[1], order);
  std::optional<SocketEnd> remote = end_of(words[2], order);
  std::optional<std::uint32_t> uid = number_of<std::uint32_t>(words[7], 10);
  std::optional<std::uint64_t> inode = number_of<std::uint64_t>(words[9], 10);
  if (!local || !remote || !uid || !inode) return std::nullopt;
  SocketRow row{*local, *remote, uid};
  if (*uid == 0 && *inode == 0) row.uid.reset();
  return row;
}

std::optional<SocketRow> find_socket_row(std::string_view table, const SocketEnd& local,
                                         const SocketEnd& remote, std::endian order) {
  while (!table.empty()) {
    const std::size_t end = std::min(table.find('\n'), table.size());
    std::optional<SocketRow> row = parse_socket_row(table.substr(0, end), order);
    if (row && row->local == local && row->remote == remote) return row;
    table.remove_prefix(std::min(end + 1, table.size()));
  }
  return std::nullopt;
}

PeerAccount SocketTables::peer_account(const SocketEnd& peer, const SocketEnd& ours) {
  if (held_) {
    const PeerAccount held = look_up(peer, ours);
    if (held.kind == PeerOwner::found) return held;
  }
  read();
  return look_up(peer, ours);
}

PeerAccount SocketTables::look_up(const SocketEnd& peer, const SocketEnd& ours) const {
  for (const std::string* table : {&tcp_, &tcp6_}) {
    const std::optional<SocketRow> row = find_socket_row(*table, peer, ours);
    if (!row) continue;
    if (!row->uid) return {PeerOwner::closed};
    return {PeerOwner::found, *row->uid};
  }
  return {PeerOwner::not_local};
}

void SocketTables::read() {
  tcp_ = table_text(proc_net_ / "tcp");
  tcp6_ = table_text(proc_net_ / "tcp6");
  held_ = true;
}

}  // namespace kestrel::platform
