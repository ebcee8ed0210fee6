// The CAT serial line for the Qt front end: the real port on QSerialPort, the
// virtual FT-736R for --simulate.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "platform/device_identity.hpp"
#include "platform/services.hpp"
#include "qt/options.hpp"
#include "sim/sim_serial_port.hpp"

namespace kestrel::qt {

// The device of port number N (1 to 4) when no --device is given; empty for any other N.
std::string device_for_port(int port_number);

// The radio's line: 4800 baud, no parity, 8 data bits, 2 stop bits, no handshake.
// A line that cannot be opened at the start (an adapter not plugged in yet) is
// taken as soon as a device appears at its path. One that dies while running (a
// USB adapter pulled) is looked for again at the same path every
// reopen_interval_ms and taken up only when the device there is the one that
// was opened (platform/device_identity.hpp): a path under /dev/serial/by-id
// finds its adapter again wherever the kernel puts it, a plain path must show
// the same adapter, and a pseudo-terminal that went away is never taken again.
// Anything else at the path is said once and never opened.
//
// Bytes written wait in QSerialPort's buffer until the kernel takes them: a
// line that drains slowly makes them wait, it never makes the port fail.
class QtSerialPort : public platform::SerialPort {
 public:
  // While bytes wait, the port looks this often whether the line has taken
  // more: a pseudo-terminal does not wake its writer when the reader makes
  // room, so the notice that the port can write may not come by itself.
  static constexpr int output_look_ms = 10;

  // What is at a device path now, read without opening it.
  using IdentifyDevice = std::function<platform::DeviceIdentity(const std::string& device)>;

  // device_override: the --device path, used whatever the port number; trace:
  // --trace-cat; identify: the system's description of a device (a test's own).
  QtSerialPort(std::string device_override, bool trace, IdentifyDevice identify = {});
  bool open(int port_number) override;
  // A device another KESTREL has is refused before the line in use is let go.
  Reopen reopen(const std::string& device, int port_number) override;
  bool is_open() const override { return port_.isOpen() && !failed_; }
  std::string device() const override { return device_; }
  std::string error() const override { return error_; }
  bool write(const platform::Bytes& bytes) override;
  std::size_t bytes_to_write() const override;
  std::size_t bytes_waiting() const override;
  platform::Bytes read_all() override;

  // Asked first by open() and reopen() with the device they are about to
  // open: an empty refusal to go on, with what holds the device for this
  // program (its lock), kept while the port is on that device and let go with
  // it; otherwise why the device is not this program's to open (another
  // KESTREL has it), which open() then answers without trying it again.
  struct Claim {
    std::string refusal;
    std::shared_ptr<void> hold;
  };
  std::function<Claim(const std::string& device)> claim;

 private:
  Claim claim_of(const std::string& device) const;
  // Takes `device` as the line, with what `claimed` holds it by.
  bool open_claimed(const std::string& device, int port_number, Claim claimed);
  void fail(const QString& reason);
  // Opens device_, which is `found`, at the radio's settings; false with error_ set otherwise.
  bool open_device(const platform::DeviceIdentity& found);
  void try_reopen();
  // Whether the device now at the path may be opened; a stranger is said once.
  bool may_take(const platform::DeviceIdentity& now);
  // What the line has taken since the last look: the end of the wait, a stall
  // or its end, each raised once.
  void look_at_output();
  void stop_watching_output();

  QSerialPort port_;
  QTimer reopen_;
  QTimer output_look_;
  QElapsedTimer since_taken_;  // since the line last took bytes
  qint64 to_write_ = 0;        // bytes waiting at the last look
  bool stalled_ = false;
  std::string device_override_;
  std::string device_;
  std::string error_;
  bool trace_;
  IdentifyDevice identify_;
  platform::DeviceIdentity opened_;  // absent until the path has been opened
  std::shared_ptr<void> held_;       // the claim on device_
  bool refused_ = false;  // the device at the path now has been said not to be the radio's
  bool failed_ = false;
  bool opening_ = false;
  int generation_ = 0;  // counts opens
};

// The virtual FT-736R in-process. Its replies come back through a short timer,
// one reply per turn of the event loop, so they arrive after the action that
// asked for them, as they would from the radio.
class SimulatedSerialPort : public QObject, public platform::SerialPort {
  Q_OBJECT

 public:
  // About the time five bytes take at 4800 baud with two stop bits.
  static constexpr int reply_delay_ms = 12;

  explicit SimulatedSerialPort(bool trace);
  bool open(int port_number) override { return port_.open(port_number); }
  Reopen reopen(const std::string& device, int port_number) override {
    return port_.reopen(device, port_number);
  }
  bool is_open() const override { return port_.is_open(); }
  std::string device() const override { return port_.device(); }
  std::string error() const override { return port_.error(); }
  bool write(const platform::Bytes& bytes) override;
  std::size_t bytes_to_write() const override { return port_.bytes_to_write(); }
  std::size_t bytes_waiting() const override { return port_.bytes_waiting(); }
  platform::Bytes read_all() override;

  const sim::Ft736& radio() const { return port_.radio(); }

 signals:
  // After every frame the radio decoded.
  void frame_decoded();

 private:
  sim::SimSerialPort port_;
  QTimer delivery_;
  bool trace_;
};

// The port the options ask for: the virtual radio with --simulate, else the real line.
std::unique_ptr<platform::SerialPort> make_serial_port(const Options& options);
// The simulated port behind a port from make_serial_port, or nullptr for a real line.
SimulatedSerialPort* as_simulated(platform::SerialPort& port);

}  // namespace kestrel::qt
