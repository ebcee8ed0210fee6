// "[HOST:]PORT" as the network options take it.
#pragma once

#include <optional>
#include <string>

namespace kestrel::qt {

struct HostPort {
  std::string host;  // a name or an address, brackets taken off an IPv6 one
  int port = 0;      // 1 to 65535
};

// Without a host, 127.0.0.1. Nothing unless the port is a number from 1 to 65535.
std::optional<HostPort> split_host_port(const std::string& text);

}  // namespace kestrel::qt
