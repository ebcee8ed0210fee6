// Who opened a local connection: the kernel's socket table read line by line,
// in both byte orders it is written in, and a real connection found in it and
// asked of the kernel itself.
#include "platform/socket_owner.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace kestrel::platform {
namespace {

SocketEnd v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
  return ipv4_end({a, b, c, d}, port);
}

SocketEnd v6_loopback(std::uint16_t port) {
  SocketEnd end;
  end.address[15] = 1;
  end.port = port;
  return end;
}

constexpr auto little = std::endian::little;
constexpr auto big = std::endian::big;

TEST(SocketRow, LinesAsTheKernelWritesThem) {
  struct Case {
    const char* line;
    std::endian order;
    std::optional<SocketRow> row;
  } cases[] = {
      // A client on 127.0.0.1:41000 connected to 127.0.0.1:4532, uid 1000.
      {"   3: 0100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1000        0 "
       "812345 1 0000000000000000 20 4 30 10 -1",
       little, SocketRow{v4(127, 0, 0, 1, 41000), v4(127, 0, 0, 1, 4532), 1000}},
      // The same on a big-endian machine.
      {"   3: 7F000001:A028 7F000001:11B4 01 00000000:00000000 00:00000000 00000000  1000        0 "
       "812345 1 0000000000000000 20 4 30 10 -1",
       big, SocketRow{v4(127, 0, 0, 1, 41000), v4(127, 0, 0, 1, 4532), 1000}},
      // 192.168.1.20 as a little-endian machine writes it.
      {"  0: 1401A8C0:0016 0101A8C0:C350 01 00000000:00000000 00:00000000 00000000     0        0 "
       "99 1 0000000000000000 20 4 30 10 -1",
       little, SocketRow{v4(192, 168, 1, 20, 22), v4(192, 168, 1, 1, 50000), 0}},
      // ::1 in tcp6, four words each in the machine's order.
      {"   0: 00000000000000000000000001000000:A028 00000000000000000000000001000000:11B4 01 "
       "00000000:00000000 00:00000000 00000000  1001        0 5555 1 0000000000000000 20 4 30 10 "
       "-1",
       little, SocketRow{v6_loopback(41000), v6_loopback(4532), 1001}},
      {"   0: 00000000000000000000000000000001:A028 00000000000000000000000000000001:11B4 01 "
       "00000000:00000000 00:00000000 00000000  1001        0 5555 1 0000000000000000 20 4 30 10 "
       "-1",
       big, SocketRow{v6_loopback(41000), v6_loopback(4532), 1001}},
      // An IPv6 socket's IPv4-mapped address is the IPv4 address.
      {"   1: 0000000000000000FFFF00000100007F:A028 0000000000000000FFFF00000100007F:11B4 01 "
       "00000000:00000000 00:00000000 00000000  1002        0 777 1 0000000000000000 20 4 30 10 -1",
       little, SocketRow{v4(127, 0, 0, 1, 41000), v4(127, 0, 0, 1, 4532), 1002}},
      // A connection its program has closed: the kernel shows uid 0 and no inode.
      {"   4: 0100007F:A028 0100007F:11B4 06 00000000:00000000 03:00001770 00000000     0        0 "
       "0 "
       "3 0000000000000000",
       little, SocketRow{v4(127, 0, 0, 1, 41000), v4(127, 0, 0, 1, 4532), std::nullopt}},
      // Root's own open socket keeps its inode.
      {"   5: 0100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000     0        0 "
       "4242 1 0000000000000000 20 4 30 10 -1",
       little, SocketRow{v4(127, 0, 0, 1, 41000), v4(127, 0, 0, 1, 4532), 0}},
      {"  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
       "inode",
       little, std::nullopt},
      {"", little, std::nullopt},
      {"   3: 0100007F:A028 0100007F:11B4 01", little, std::nullopt},
      {"   3: 100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1000 0 1 1",
       little, std::nullopt},
      {"   3: 0100007F:A0281 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1000 0 1 1",
       little, std::nullopt},
      {"   3: 0100007G:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1000 0 1 1",
       little, std::nullopt},
      {"   3: 0100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  -1 0 1 1",
       little, std::nullopt},
      {"   3: 0100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  99999999999 0 "
       "1 "
       "1",
       little, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<SocketRow> row = parse_socket_row(c.line, c.order);
    ASSERT_EQ(row.has_value(), c.row.has_value()) << c.line;
    if (!row) continue;
    EXPECT_TRUE(row->local == c.row->local) << c.line;
    EXPECT_TRUE(row->remote == c.row->remote) << c.line;
    EXPECT_EQ(row->uid, c.row->uid) << c.line;
  }
}

TEST(SocketRow, TheClientsRowIsTheOneWhoseEndsAreTheOtherWayRound) {
  // Our accepted socket (uid 0) and the client's (uid 1000) share both ends.
  const std::string table =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
      "inode\n"
      "   0: 0100007F:11B4 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 "
      "10 1 0000000000000000 100 0 0 10 0\n"
      "   1: 0100007F:11B4 0100007F:A028 01 00000000:00000000 00:00000000 00000000     0        0 "
      "11 1 0000000000000000 20 4 30 10 -1\n"
      "   2: 0100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1000        0 "
      "12 1 0000000000000000 20 4 30 10 -1\n";
  const SocketEnd client = v4(127, 0, 0, 1, 41000), server = v4(127, 0, 0, 1, 4532);
  std::optional<SocketRow> row = find_socket_row(table, client, server, little);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->uid, 1000u);
  EXPECT_FALSE(find_socket_row(table, v4(127, 0, 0, 1, 41001), server, little));
  EXPECT_FALSE(find_socket_row(table, client, server, big));
}

// A real loopback connection in this process: its client end is found in the
// kernel's table under this account.
TEST(PeerAccount, ARealConnectionBelongsToThisAccount) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t len = sizeof at;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  sockaddr_storage peer{}, ours{};
  len = sizeof peer;
  ASSERT_EQ(::getpeername(accepted, reinterpret_cast<sockaddr*>(&peer), &len), 0);
  len = sizeof ours;
  ASSERT_EQ(::getsockname(accepted, reinterpret_cast<sockaddr*>(&ours), &len), 0);
  std::optional<SocketEnd> peer_end = socket_end(reinterpret_cast<sockaddr*>(&peer));
  std::optional<SocketEnd> our_end = socket_end(reinterpret_cast<sockaddr*>(&ours));
  ASSERT_TRUE(peer_end && our_end);
  SocketTables tables;
  const PeerAccount account = tables.peer_account(*peer_end, *our_end);
  EXPECT_EQ(account.kind, PeerOwner::found);
  EXPECT_EQ(account.uid, ::geteuid());
  // Our own end is no client's.
  EXPECT_EQ(tables.peer_account(*our_end, *our_end).kind, PeerOwner::not_local);
  ::close(accepted);
  ::close(client);
  ::close(listener);
}

TEST(PeerAccount, TheCopyServesTheConnectionsAcceptedTogetherAndANewOneIsReadAfresh) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("socket-tables-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write_tcp = [&](const std::string& rows) { std::ofstream(dir / "tcp") << rows; };
  const std::string first =
      "   0: 0100007F:A028 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1000 0 12 1\n";
  const std::string second =
      "   1: 0100007F:A029 0100007F:11B4 01 00000000:00000000 00:00000000 00000000  1001 0 13 1\n";
  const SocketEnd server = v4(127, 0, 0, 1, 4532);
  write_tcp(first);
  SocketTables tables(dir);
  EXPECT_EQ(tables.peer_account(v4(127, 0, 0, 1, 41000), server).uid, 1000u);
  // A client that came after the copy was taken.
  write_tcp(first + second);
  EXPECT_EQ(tables.peer_account(v4(127, 0, 0, 1, 41001), server).uid, 1001u);
  // The copy answers until it is forgotten.
  std::filesystem::remove(dir / "tcp");
  EXPECT_EQ(tables.peer_account(v4(127, 0, 0, 1, 41000), server).kind, PeerOwner::found);
  tables.forget();
  EXPECT_EQ(tables.peer_account(v4(127, 0, 0, 1, 41000), server).kind, PeerOwner::not_local);
  std::filesystem::remove_all(dir);
}

TEST(PeerAccount, NoTablesNoOwner) {
  SocketTables none("/nonexistent");
  EXPECT_EQ(none.peer_account(v4(127, 0, 0, 1, 1), v4(127, 0, 0, 1, 2)).kind, PeerOwner::not_local);
}

// A loopback connection in this process, made as `Family` says: the client's
// and the listener's families, and the address the client dials.
struct Family {
  const char* name;
  int client, listener;
  bool ipv6_only;  // the listener takes IPv6 clients alone
};

class LoopbackConnection {
 public:
  explicit LoopbackConnection(const Family& f) {
    listener_ = ::socket(f.listener, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    const int only = f.ipv6_only ? 1 : 0;
    if (f.listener == AF_INET6)
      ::setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    // A dual-stack listener takes IPv4 clients only on the any address.
    sockaddr_storage at = loopback(f.listener, 0, f.listener == AF_INET6 && !f.ipv6_only);
    socklen_t len = sizeof at;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), size_of(f.listener)) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &len) != 0)
      return;
    const std::uint16_t port =
        ntohs(f.listener == AF_INET ? reinterpret_cast<sockaddr_in*>(&at)->sin_port
                                    : reinterpret_cast<sockaddr_in6*>(&at)->sin6_port);
    sockaddr_storage to = loopback(f.client, port);
    client_ = ::socket(f.client, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client_ < 0 || ::connect(client_, reinterpret_cast<sockaddr*>(&to), size_of(f.client)) != 0)
      return;
    accepted_ = ::accept(listener_, nullptr, nullptr);
    sockaddr_storage peer{}, ours{};
    len = sizeof peer;
    ::getpeername(accepted_, reinterpret_cast<sockaddr*>(&peer), &len);
    len = sizeof ours;
    ::getsockname(accepted_, reinterpret_cast<sockaddr*>(&ours), &len);
    peer_ = socket_end(reinterpret_cast<sockaddr*>(&peer));
    ours_ = socket_end(reinterpret_cast<sockaddr*>(&ours));
  }
  ~LoopbackConnection() {
    for (int fd : {accepted_, client_, listener_})
      if (fd >= 0) ::close(fd);
  }
  bool made() const { return peer_ && ours_; }
  const SocketEnd& peer() const { return *peer_; }
  const SocketEnd& ours() const { return *ours_; }
  // The client's program closes its end; the server has not yet.
  void close_client() {
    ::close(client_);
    client_ = -1;
  }

 private:
  static sockaddr_storage loopback(int family, std::uint16_t port, bool any = false) {
    sockaddr_storage a{};
    if (family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&a);
      in->sin_family = AF_INET;
      in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      in->sin_port = htons(port);
    } else {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&a);
      in6->sin6_family = AF_INET6;
      in6->sin6_addr = any ? in6addr_any : in6addr_loopback;
      in6->sin6_port = htons(port);
    }
    return a;
  }
  static socklen_t size_of(int family) {
    return family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  }

  int listener_ = -1, client_ = -1, accepted_ = -1;
  std::optional<SocketEnd> peer_, ours_;
};

class AskedOfTheKernel : public ::testing::TestWithParam<Family> {};

// The kernel answers for the client's end however the two sockets were made:
// an IPv4 client on a dual-stack listener is asked for as the IPv4 socket it is.
TEST_P(AskedOfTheKernel, TheClientsEndIsThisAccountsAndOurOwnEndIsNoClients) {
  LoopbackConnection c(GetParam());
  if (!c.made()) GTEST_SKIP() << "no loopback connection of this kind here";
  SocketQuery query;
  const std::optional<PeerAccount> account = query.peer_account(c.peer(), c.ours());
  ASSERT_TRUE(account) << "this kernel answers socket queries";
  EXPECT_EQ(account->kind, PeerOwner::found);
  EXPECT_EQ(account->uid, ::geteuid());
  const std::optional<PeerAccount> ours = query.peer_account(c.ours(), c.ours());
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->kind, PeerOwner::not_local);
  // The tables give the same answer where the kernel is not asked.
  EXPECT_EQ(SocketTables().peer_account(c.peer(), c.ours()).uid, ::geteuid());
}

TEST_P(AskedOfTheKernel, AClientThatClosedItsEndBelongsToNoOne) {
  LoopbackConnection c(GetParam());
  if (!c.made()) GTEST_SKIP() << "no loopback connection of this kind here";
  c.close_client();
  const std::optional<PeerAccount> account = SocketQuery().peer_account(c.peer(), c.ours());
  ASSERT_TRUE(account);
  EXPECT_NE(account->kind, PeerOwner::found);
}

INSTANTIATE_TEST_SUITE_P(Loopback, AskedOfTheKernel,
                         ::testing::Values(Family{"Ipv4", AF_INET, AF_INET, false},
                                           Family{"Ipv6", AF_INET6, AF_INET6, true},
                                           Family{"Ipv4OnADualStackListener", AF_INET, AF_INET6,
                                                  false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel::platform
