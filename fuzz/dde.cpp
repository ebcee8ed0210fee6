// The local DDE server as any program of the user reaches it: each input is
// everything one client writes on its connection before it stops writing. The
// server serves frm_diagnostic as KESTREL|Info, as the program does, so every
// request, advise and poke it accepts runs the program's own code; the client
// reads until the server has carried out what it sent and closed.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstring>
#include <filesystem>

#include "links/dde_info.hpp"
#include "fuzz_rig.hpp"
#include "qt/local_dde.hpp"

using namespace kestrel;

namespace {

struct Served {
  Served() {
    static int argc = 1;
    static char name[] = "fuzz-dde";
    static char* argv[] = {name, nullptr};
    app = new QCoreApplication(argc, argv);
    char dir_template[] = "/tmp/kestrel-fuzz-dde-XXXXXX";
    if (!::mkdtemp(dir_template)) fuzz::finding("no directory for the socket");
    dir = dir_template;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(served().dir, ec);
    });
    // Each transaction as one event of the program: its hot links are brought
    // up to date when it ends, as the program's dispatcher does.
    server = new qt::LocalDdeServer(dir / "kestrel-dde", [this](const std::function<void()>& call) {
      call();
      if (info) info->items.push_changes();
    });
    std::string error;
    info = app::serve_info(*server, fuzz::rig().k.frm_diagnostic, error).release();
    if (!info) fuzz::finding("KESTREL|Info cannot be served: " + error);
    socket = server->socket_of(ui::DiagnosticWindow::dde_service);
  }
  static Served& served();

  QCoreApplication* app;
  std::filesystem::path dir, socket;
  qt::LocalDdeServer* server;
  app::InfoServer* info = nullptr;
};

Served& Served::served() {
  static Served* s = new Served;
  return *s;
}

int connect_to(const std::filesystem::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    fuzz::finding("cannot connect to " + path.string() + ": " + std::strerror(errno));
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Served& s = Served::served();
  fuzz::FuzzRig& r = fuzz::rig();
  const int fd = connect_to(s.socket);
  std::size_t sent = 0;
  bool writing = true, open = true;
  char buf[65536];
  // Writes what it can, reads what came back and lets the server run, until the
  // server has closed its end. A server that never does is a hang libFuzzer reports.
  while (open) {
    if (writing && sent < size) {
      const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) writing = false;  // closed on us
    }
    if (writing && sent == size) {
      ::shutdown(fd, SHUT_WR);
      writing = false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) open = false;
    }
  }
  ::close(fd);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  r.check_frames();
  return 0;
}
