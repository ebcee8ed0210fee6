#include "platform/socket_owner.hpp"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

namespace {

bool is_ipv4(const SocketEnd& end) {
  return std::equal(ipv4_mapped_prefix.begin(), ipv4_mapped_prefix.end(), end.address.begin());
}

struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 request;
};

// The client's socket: its own end is the peer's, its other end ours.
DiagRequest diag_request(int family, const SocketEnd& peer, const SocketEnd& ours,
                         std::uint32_t sequence) {
  DiagRequest r{};
  r.header.nlmsg_len = sizeof r;
  r.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  r.header.nlmsg_flags = NLM_F_REQUEST;
  r.header.nlmsg_seq = sequence;
  r.request.sdiag_family = static_cast<std::uint8_t>(family);
  r.request.sdiag_protocol = IPPROTO_TCP;
  r.request.idiag_states = ~0u;
  r.request.id.idiag_sport = htons(peer.port);
  r.request.id.idiag_dport = htons(ours.port);
  const std::size_t skip = family == AF_INET ? ipv4_mapped_prefix.size() : 0;
  std::memcpy(r.request.id.idiag_src, peer.address.data() + skip, peer.address.size() - skip);
  std::memcpy(r.request.id.idiag_dst, ours.address.data() + skip, ours.address.size() - skip);
  r.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  r.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return r;
}

enum class Reply { not_here, refused, answered };

bool same_ends(const inet_diag_sockid& found, const DiagRequest& asked) {
  const inet_diag_sockid& id = asked.request.id;
  return found.idiag_sport == id.idiag_sport && found.idiag_dport == id.idiag_dport &&
         std::memcmp(found.idiag_src, id.idiag_src, sizeof id.idiag_src) == 0 &&
         std::memcmp(found.idiag_dst, id.idiag_dst, sizeof id.idiag_dst) == 0;
}

// One message's payload as a `T`, when the message is long enough to hold one.
template <typename T>
std::optional<T> payload(const char* message, const nlmsghdr& h) {
  if (h.nlmsg_len < NLMSG_HDRLEN + sizeof(T)) return std::nullopt;
  T t;
  std::memcpy(&t, message + NLMSG_HDRLEN, sizeof t);
  return t;
}

// The kernel's reply to `asked` among the messages in `bytes`, into `account`
// when it answers.
Reply diag_reply(const char* bytes, std::size_t size, const DiagRequest& asked,
                 PeerAccount& account) {
  for (std::size_t at = 0; size - at >= sizeof(nlmsghdr);) {
    const char* message = bytes + at;
    nlmsghdr h;
    std::memcpy(&h, message, sizeof h);
    if (h.nlmsg_len < sizeof h || h.nlmsg_len > size - at) break;
    at += std::min<std::size_t>(NLMSG_ALIGN(h.nlmsg_len), size - at);
    if (h.nlmsg_seq != asked.header.nlmsg_seq) continue;  // the late reply to an earlier request
    account = PeerAccount{PeerOwner::not_local};
    if (h.nlmsg_type == NLMSG_ERROR) {
      const std::optional<nlmsgerr> e = payload<nlmsgerr>(message, h);
      return e && e->error == -ENOENT ? Reply::answered : Reply::refused;
    }
    if (h.nlmsg_type == NLMSG_DONE) return Reply::answered;
    if (h.nlmsg_type != SOCK_DIAG_BY_FAMILY) continue;
    const std::optional<inet_diag_msg> m = payload<inet_diag_msg>(message, h);
    // Where no connection has these ends the kernel may answer with a socket
    // listening on the first of them: not a client's.
    if (!m || !same_ends(m->id, asked)) return Reply::answered;
    // A connection its program has closed already belongs to no one any more.
    account = m->idiag_inode == 0 ? PeerAccount{PeerOwner::closed}
                                  : PeerAccount{PeerOwner::found, m->idiag_uid};
    return Reply::answered;
  }
  return Reply::not_here;
}

}  // namespace

SocketQuery::SocketQuery()
    : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {
  if (fd_ < 0) return;
  // The kernel answers as the request is sent; the bound is for a kernel that never does.
  const timeval bound{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
}

SocketQuery::~SocketQuery() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<PeerAccount> SocketQuery::peer_account(const SocketEnd& peer, const SocketEnd& ours) {
  if (fd_ < 0) return std::nullopt;
  // An IPv4 client's socket is an IPv4 one, even where ours is an IPv6 socket
  // that took it; a dual-stack client's is an IPv6 one with mapped addresses.
  const bool ipv4 = is_ipv4(peer) && is_ipv4(ours);
  for (const int family : {AF_INET, AF_INET6}) {
    if (family == AF_INET && !ipv4) continue;
    const std::optional<PeerAccount> answer = ask(family, peer, ours);
    if (!answer || answer->kind != PeerOwner::not_local) return answer;
  }
  return PeerAccount{PeerOwner::not_local};
}

std::optional<PeerAccount> SocketQuery::ask(int family, const SocketEnd& peer,
                                            const SocketEnd& ours) {
  const DiagRequest r = diag_request(family, peer, ours, ++sequence_);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(fd_, &r, sizeof r, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) !=
      static_cast<ssize_t>(sizeof r))
    return std::nullopt;
  char bytes[8192];
  for (int reads = 0; reads < 8; ++reads) {
    const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    PeerAccount account;
    switch (diag_reply(bytes, static_cast<std::size_t>(got), r, account)) {
      case Reply::answered:
        return account;
      case Reply::refused:
        return std::nullopt;  // the tables may tell
      case Reply::not_here:
        break;
    }
  }
  return std::nullopt;
}

PeerAccount PeerAccounts::peer_account(const SocketEnd& peer, const SocketEnd& ours) {
  if (std::optional<PeerAccount> asked = query_.peer_account(peer, ours)) return *asked;
  return tables_.peer_account(peer, ours);
}

}  // namespace kestrel::platform
