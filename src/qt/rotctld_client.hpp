// KESTREL as a client of Hamlib's rotator daemon (rotctld, "--rotctld"): the
// antenna data of frm_diagnostic's lbl_antenna, whoever writes it (start-up,
// parking, memory recall, WinOrbit, WiSP, a DDE poke), turns the rotator. The
// protocol is links/rotctl; this is its socket.
//
// Nothing here waits: the connection is made, written and read through the
// event loop. A connection that cannot be made, is lost, or stops answering is
// tried again every few seconds. At the end of the program the park position
// goes out, and the program waits a short while for the rotator to take it.
#pragma once

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <string>

#include "app/kestrel.hpp"
#include "links/rotctl.hpp"
#include "qt/host_port.hpp"
#include "qt/view.hpp"

namespace kestrel::qt {

class RotctldClient : public QObject {
 public:
  // A daemon that takes longer than this to connect or to answer a command is
  // taken for gone (a real rotator's set_pos returns at once; it turns afterwards).
  static constexpr int answer_wait_ms = 10000;
  // How long the end of the program waits for the rotator to take the park position.
  static constexpr int park_wait_ms = 2000;

  // `where_text` is the address as the operator gave it, for what is said.
  RotctldClient(app::Kestrel& k, Dispatcher& dispatcher, HostPort where, std::string where_text);
  ~RotctldClient() override;
  RotctldClient(const RotctldClient&) = delete;
  RotctldClient& operator=(const RotctldClient&) = delete;

  // After every event: a new antenna position is sent once the event loop has
  // turned, so that an azimuth and an elevation that come as two events (two
  // items of a tracker's) go out as one position; once the program has asked to
  // end, the park position.
  void after_event();
  // The program may end as far as the rotator goes: the park position has been
  // taken, cannot be sent, or has had its time.
  bool may_end() const;

 private:
  void connect_now();
  void on_connected();
  void on_read();
  void on_trouble(const std::string& why);
  // The newest position noted in the turn of the event loop just ended.
  void send_position();
  void park();
  // Writes what the protocol sends and says what it says; an answer is due
  // while a command is out.
  void apply(const links::rotctl::Step& step);
  // Runs as one event of the program, so that what is said is shown and an
  // end waiting on the rotator is noticed.
  void as_event(const std::function<void()>& call);

  app::Kestrel& k_;
  Dispatcher& dispatcher_;
  HostPort where_;
  links::rotctl::Link link_;
  QTcpSocket socket_;
  QTimer retry_;
  QTimer answer_due_;
  QTimer park_due_;
  QTimer position_due_;
  std::string last_shown_;
  bool parking_ = false;
};

// Starts the client for --rotctld and follows the antenna data after every
// event of the dispatcher (call it once after_event is set; that one still runs,
// after the client). Null, with the reason on the error window, when the address
// is none.
std::shared_ptr<RotctldClient> start_rotctld(app::Kestrel& k, Dispatcher& dispatcher,
                                             const std::string& where);

}  // namespace kestrel::qt
