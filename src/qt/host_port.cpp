/*
 * Splits at the last colon, so "[::1]:4532" gives host "::1" and port 4532; ":4532" gives an empty
 * host, which callers must judge.
 */
#include "qt/host_port.hpp"

#include <algorithm>

namespace kestrel::qt {

std::optional<HostPort> split_host_port(const std::string& text) {
  const auto colon = text.rfind(':');
  HostPort out;
  out.host = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
  const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
  // Five digits at most keep std::stoi within int; signs and spaces fail too.
  const bool digits =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return std::nullopt;
  out.port = std::stoi(port);
  if (out.port < 1 || out.port > 65535) return std::nullopt;
  if (out.host.size() >= 2 && out.host.front() == '[' && out.host.back() == ']')
    out.host = out.host.substr(1, out.host.size() - 2);
  return out;
}

}  // namespace kestrel::qt
