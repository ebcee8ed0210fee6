// Which account opened the other end of a TCP connection made on this
// machine: asked of the kernel for that one connection (SocketQuery), or, where
// the kernel does not answer that, read from its socket tables (SocketTables);
// PeerAccounts does the one, else the other. A local client's socket is a row
// of the kernel's socket table (/proc/net/tcp, and /proc/net/tcp6 for IPv6
// sockets): its local address and port are what our accepted socket sees as
// the peer's, its remote ones are ours, and the row carries the uid of the
// account that opened it. A client on another host has no row here: the
// kernel cannot tell who is behind it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct sockaddr;

namespace kestrel::platform {

// An address and port. Every address is held in its IPv6 form, an IPv4
// address as ::ffff:a.b.c.d, so that a client whose IPv4 socket reached an
// IPv6 listener (or the other way round) is still found.
struct SocketEnd {
  std::array<std::uint8_t, 16> address{};
  std::uint16_t port = 0;
  bool operator==(const SocketEnd&) const = default;
};

SocketEnd ipv4_end(std::array<std::uint8_t, 4> address, std::uint16_t port);
// An AF_INET or AF_INET6 address; none for any other family.
std::optional<SocketEnd> socket_end(const sockaddr* address);

struct SocketRow {
  SocketEnd local, remote;
  // None when the kernel no longer records who opened it: a connection whose
  // program has closed it already shows uid 0 and inode 0 for any account.
  std::optional<std::uint32_t> uid;
};

// One line of /proc/net/tcp or /proc/net/tcp6 as the kernel writes it: each
// address in hex, 32 bits at a time in the byte order of the machine (so
// 127.0.0.1 is 0100007F on a little-endian one, 7F000001 on a big-endian one),
// the port in hex, the uid in decimal. None for the heading or anything else.
std::optional<SocketRow> parse_socket_row(std::string_view line,
                                          std::endian order = std::endian::native);

// The row of the table text whose own end is `local` and whose other end is
// `remote`.
std::optional<SocketRow> find_socket_row(std::string_view table, const SocketEnd& local,
                                         const SocketEnd& remote,
                                         std::endian order = std::endian::native);

enum class PeerOwner { found, closed, not_local };

struct PeerAccount {
  PeerOwner kind = PeerOwner::not_local;
  std::uint32_t uid = 0;  // when found
};

// Who opened the client end `peer` of the connection whose end on this side is
// `ours`, from the socket tables in `proc_net` (tests give a directory of
// their own).
//
// The kernel walks its whole connection table for each read, some
// milliseconds on a large machine, so the tables are read once for the
// connections accepted together and kept until forget(). A connection the
// copy does not show as open is looked up afresh: a client that connected
// after the copy was taken is not in it.
class SocketTables {
 public:
  explicit SocketTables(std::filesystem::path proc_net = "/proc/net")
      : proc_net_(std::move(proc_net)) {}
  PeerAccount peer_account(const SocketEnd& peer, const SocketEnd& ours);
  void forget() { held_ = false; }

 private:
  PeerAccount look_up(const SocketEnd& peer, const SocketEnd& ours) const;
  void read();

  std::filesystem::path proc_net_;
  std::string tcp_, tcp6_;
  bool held_ = false;
};

// The same question asked of the kernel for one connection by its four ends
// (a NETLINK_SOCK_DIAG request): a lookup in the kernel's hash of
// connections, where a read of the tables walks every one of them and costs
// more for each new connection while a flood of them comes in. None when this
// kernel, or a sandbox around the program, does not answer such requests.
class SocketQuery {
 public:
  SocketQuery();
  ~SocketQuery();
  SocketQuery(const SocketQuery&) = delete;
  SocketQuery& operator=(const SocketQuery&) = delete;
  std::optional<PeerAccount> peer_account(const SocketEnd& peer, const SocketEnd& ours);

 private:
  std::optional<PeerAccount> ask(int family, const SocketEnd& peer, const SocketEnd& ours);

  int fd_ = -1;
  std::uint32_t sequence_ = 0;
};

// Who opened a local client's end: asked of the kernel where it answers, read
// from the socket tables where it does not.
class PeerAccounts {
 public:
  PeerAccount peer_account(const SocketEnd& peer, const SocketEnd& ours);
  // The tables' copy is for the connections accepted together.
  void forget() { tables_.forget(); }

 private:
  SocketQuery query_;
  SocketTables tables_;
};

}  // namespace kestrel::platform
