// An in-memory DDE world for headless tests. The program's own server and the
// applications a test stands up live side by side, and every conversation
// reaches them by service and topic: a test plays WinOrbit by serving a
// platform::DdeItemTable as "winorbit"/"trackinginfo", and plays a client of the
// program by connecting to "KESTREL"/"Info".
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dde.hpp"

namespace kestrel::test {

class FakeDde : public platform::DdeClient, public platform::DdeServer {
 public:
  FakeDde();
  ~FakeDde() override;
  FakeDde(const FakeDde&) = delete;
  FakeDde& operator=(const FakeDde&) = delete;

  std::unique_ptr<platform::DdeConversation> connect(const std::string& application,
                                                     const std::string& topic,
                                                     std::string& error) override;
  std::unique_ptr<platform::DdePublication> serve(const std::string& service,
                                                  const std::string& topic,
                                                  platform::DdeProvider& provider,
                                                  std::string& error) override;

  // What the conversations did, in order, as
  //   "connect winorbit|trackinginfo", "advise winorbit|trackinginfo dopplerhertz",
  //   "unadvise winorbit|trackinginfo dopplerhertz", "request gsc|tracking general",
  //   "poke winorbit|trackinginfo satellitename=AO-07", "close winorbit|trackinginfo".
  const std::vector<std::string>& log() const;
  // The entries since the last call (and forget them).
  std::vector<std::string> take_log();
  // The hot links open now, as "winorbit|trackinginfo dopplerhertz".
  std::vector<std::string> links() const;

  // The application leaves: its topics are withdrawn and every conversation with
  // it ends (waiting transactions fail, then on_closed runs).
  void vanish(const std::string& service);

  // When true, the server side of every transaction and every hot-link value
  // waits for run_pending(), as it would behind a socket; when false it happens
  // before the call returns.
  void set_deferred(bool deferred);
  void run_pending();

  struct World;

 private:
  std::shared_ptr<World> world_;
};

}  // namespace kestrel::test
