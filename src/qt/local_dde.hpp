// DDE over local sockets, for a desktop that has no DDE of its own. Each server
// application listens on one socket named after its service in the user's
// runtime directory; only the same user can reach it. The line protocol spoken
// on the sockets is described in docs/dde-protocol.md.
//
// All I/O is non-blocking on the Qt event loop of the thread that made the
// objects: a slow, dead or misbehaving peer costs its own connection and never
// holds up the UI.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde.hpp"
#include "platform/dde_wire.hpp"

namespace kestrel::qt {

// The line codec and both halves of a conversation are plain C++
// (platform/dde_wire.hpp, dde_client_stream.hpp, dde_server_conversation.hpp);
// the transport moves their bytes.
namespace dde_wire = platform::dde_wire;

// How a call goes into the program (platform/dde.hpp).
using DdeDeliver = platform::DdeDeliver;

// Where the sockets live: $XDG_RUNTIME_DIR/kestrel-dde when XDG_RUNTIME_DIR names
// an absolute directory, otherwise /tmp/kestrel-dde-UID.
std::filesystem::path dde_socket_dir();
// The socket of a service in `dir`. Service names match without regard to case,
// so the name is lower-cased; bytes outside [a-z0-9_-] are escaped, which keeps
// the name inside `dir` whatever it holds.
std::filesystem::path dde_socket_path(const std::filesystem::path& dir, std::string_view service);
// Makes `dir` if missing (mode 0700) and checks that it is a real directory of
// ours, tightening its mode to 0700. Empty on success, otherwise why not.
std::string prepare_socket_dir(const std::filesystem::path& dir);
// Before listening on `path`: refuses a path that belongs to someone else or is
// not a socket, refuses one a live server answers on, removes a stale socket of
// ours. Empty when the path is free to listen on, otherwise why not.
std::string claim_socket_path(const std::filesystem::path& path);

// Callbacks run from the event loop, never inside the call that started the
// transaction, each through `deliver`.
class LocalDdeClient : public platform::DdeClient {
 public:
  explicit LocalDdeClient(std::filesystem::path dir = dde_socket_dir(), DdeDeliver deliver = {});
  std::unique_ptr<platform::DdeConversation> connect(const std::string& application,
                                                     const std::string& topic,
                                                     std::string& error) override;

 private:
  std::filesystem::path dir_;
  DdeDeliver deliver_;
};

// The provider is asked through `deliver`, one transaction at a time. Each
// service takes at most max_connections clients; a new one then takes the place
// of the one idle longest. Out of descriptors, a service keeps its socket and
// takes the waiting clients as soon as it can.
class LocalDdeServer : public platform::DdeServer {
 public:
  static constexpr std::size_t max_connections = 64;

  explicit LocalDdeServer(std::filesystem::path dir = dde_socket_dir(), DdeDeliver deliver = {});
  ~LocalDdeServer() override;
  LocalDdeServer(const LocalDdeServer&) = delete;
  LocalDdeServer& operator=(const LocalDdeServer&) = delete;

  std::unique_ptr<platform::DdePublication> serve(const std::string& service,
                                                  const std::string& topic,
                                                  platform::DdeProvider& provider,
                                                  std::string& error) override;

  // The socket a served service listens on (empty when it is not served).
  std::filesystem::path socket_of(std::string_view service) const;

  // Said once for a spell of trouble a service cannot help (out of
  // descriptors), through `deliver`; set before serve().
  std::function<void(const std::string&)> on_trouble;

  class Service;

 private:
  std::filesystem::path dir_;
  DdeDeliver deliver_;
  std::map<std::string, std::shared_ptr<Service>> services_;
};

}  // namespace kestrel::qt
