// A TCP port for a test's server, free when it is chosen.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace kestrel::test {

// Whether a server could listen on `port` on every address now.
inline bool port_is_free(std::uint16_t port) {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int v4 = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    const bool free = v4 >= 0 && ::bind(v4, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (v4 >= 0) ::close(v4);
    return free;
  }
  const int both = 0;  // IPv4 too
  ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &both, sizeof both);
  sockaddr_in6 at{};
  at.sin6_family = AF_INET6;
  at.sin6_addr = in6addr_any;
  at.sin6_port = htons(port);
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  ::close(fd);
  return free;
}

// Chosen below the ports the kernel hands to outgoing connections: a port from
// that range can go to another test's client between being chosen here and
// the server listening on it, and tests here open thousands of connections.
inline std::uint16_t free_port() {
  int outgoing_from = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> outgoing_from;
  const int low = 10000;
  const int high = outgoing_from > low + 1000 ? outgoing_from - 1 : 65535;
  static std::mt19937 pick{std::random_device{}()};
  std::uniform_int_distribution<int> among(low, high);
  for (int tries = 0; tries < 1000; ++tries) {
    const auto port = static_cast<std::uint16_t>(among(pick));
    if (port_is_free(port)) return port;
  }
  return 0;
}

}  // namespace kestrel::test
