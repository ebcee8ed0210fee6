#include "qt/serial_port.hpp"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace kestrel::qt {

namespace {

// --trace-cat: one line per frame written (">") and per block read ("<").
void trace_bytes(bool on, char direction, const platform::Bytes& bytes) {
  if (!on || bytes.empty()) return;
  const QByteArray time = QTime::currentTime().toString("HH:mm:ss.zzz").toLatin1();
  const std::string text = sim::hex(bytes.data(), bytes.size());
  std::fprintf(stderr, "%s CAT %c %s\n", time.constData(), direction, text.c_str());
  std::fflush(stderr);
}

platform::Bytes bytes_of(const QByteArray& data) {
  return platform::Bytes(data.begin(), data.end());
}

// Why the line died, in words. Neither Qt's error string nor errno can be
// trusted here: both may still hold an earlier, unrelated error when the news
// comes from a read or a poll. So the reason is the kind of error, and whether
// the device is still there, looked up now.
std::string failure_reason(QSerialPort::SerialPortError e, const std::string& device) {
  std::string why = e == QSerialPort::ResourceError ? "the device stopped answering"
                    : e == QSerialPort::ReadError   ? "it cannot be read"
                                                    : "it cannot be written";
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) why += "; " + std::string(std::strerror(errno));
  return why;
}

// Whether the open device still answers as a terminal. A write the kernel has
// no room for (EAGAIN) is reported by Qt as a resource error, as a device that
// has gone is; a terminal that has gone (an adapter pulled, the far end of a
// pseudo-terminal closed) is hung up and refuses even this.
bool answers_as_terminal(const QSerialPort& port) {
  termios t{};
  return port.handle() >= 0 && ::tcgetattr(port.handle(), &t) == 0;
}

// Bytes the kernel has taken but not yet put on the wire: a serial driver's
// transmit buffer holds seconds of a 4800-baud line, and a frame waiting there
// is as far from the radio as one still in QSerialPort. A pseudo-terminal
// reports none.
qint64 kernel_output_queue(const QSerialPort& port) {
  int queued = 0;
  if (port.handle() < 0 || ::ioctl(port.handle(), TIOCOUTQ, &queued) != 0) return 0;
  return std::max(queued, 0);
}

// How long `bytes` take on the line at 4800 baud with 8 data bits, 2 stop
// bits and the start bit, in whole milliseconds, at least one.
int line_time_ms(qint64 bytes) {
  constexpr qint64 bits_per_byte = 11;
  return static_cast<int>(std::max<qint64>(1, (bytes * bits_per_byte * 1000 + 4799) / 4800));
}

// The program holding a serial device, named by its lock file: the UUCP lock
// other serial programs leave in /var/lock (ten digits of pid) and the one
// QSerialPort leaves there (pid on the first line). "minicom, pid 1234", or
// empty when no live owner is on record.
std::string lock_holder(const std::string& device) {
  std::string name = QFileInfo(QString::fromStdString(device)).canonicalFilePath().toStdString();
  if (name.rfind("/dev/", 0) != 0) return {};
  name.erase(0, 5);
  std::replace(name.begin(), name.end(), '/', '_');
  for (const char* dir : {"/var/lock", "/run/lock", "/var/spool/locks", "/var/spool/uucp"}) {
    std::ifstream lock(std::string(dir) + "/LCK.." + name);
    long pid = 0;
    if (!(lock >> pid) || pid <= 0) continue;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string program;
    if (!std::getline(comm, program)) continue;  // its owner is gone
    return program + ", pid " + std::to_string(pid);
  }
  return {};
}

// Why the device did not open, in words. Qt calls a device another program
// holds (its lock file, or the exclusive mode the kernel gives one opener) a
// permission error like any other; the device's own permissions tell the two
// apart, and only a device we may not open is a matter of the dialout group.
std::string open_failure(QSerialPort::SerialPortError e, const QString& qt_reason,
                         const std::string& device) {
  if (e != QSerialPort::PermissionError || ::access(device.c_str(), R_OK | W_OK) != 0)
    return qt_reason.toStdString();
  const std::string holder = lock_holder(device);
  return "it is in use by another program" + (holder.empty() ? "" : " (" + holder + ")");
}

}  // namespace

std::string device_for_port(int port_number) {
  if (port_number < 1 || port_number > 4) return {};
  return "/dev/ttyS" + std::to_string(port_number - 1);
}

QtSerialPort::QtSerialPort(std::string device_override, bool trace, IdentifyDevice identify)
    : device_override_(std::move(device_override)),
      trace_(trace),
      identify_(identify ? std::move(identify) : [](const std::string& device) {
        return platform::identify_device(device);
      }) {
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    if (is_open() && port_.bytesAvailable() > 0 && on_receive) on_receive();
  });
  // A USB adapter pulled out or the far end of a pseudo-terminal gone: the line
  // is dead for the rest of the run. Qt reports that as a resource error, or
  // first as a stream of read errors; say so once, and later writes fail quietly.
  // A full output buffer looks the same to Qt, but the device is still there:
  // the bytes stay in the port and go once the line takes them.
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError e) {
                     if (opening_) return;
                     if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError &&
                         e != QSerialPort::WriteError)
                       return;
                     if (answers_as_terminal(port_)) return port_.clearError();
                     fail(QString::fromStdString(failure_reason(e, device_)));
                   });
  reopen_.setInterval(reopen_interval_ms);
  QObject::connect(&reopen_, &QTimer::timeout, &port_, [this] { try_reopen(); });
  output_look_.setInterval(output_look_ms);
  QObject::connect(&output_look_, &QTimer::timeout, &port_, [this] { look_at_output(); });
  QObject::connect(&port_, &QSerialPort::bytesWritten, &port_, [this] { look_at_output(); });
}

bool QtSerialPort::open(int port_number) {
  const std::string device =
      device_override_.empty() ? device_for_port(port_number) : device_override_;
  return open_claimed(device, port_number, claim_of(device));
}

// The line in use is closed before the chosen one is opened, and its device's
// lock let go with it: that device is another's to open now. A device another
// KESTREL has is never opened, so the line in use is not given up for it.
platform::SerialPort::Reopen QtSerialPort::reopen(const std::string& device, int port_number) {
  const std::string chosen = device.empty() ? device_for_port(port_number) : device;
  Claim claimed = claim_of(chosen);
  if (!claimed.refusal.empty()) {
    error_ = std::move(claimed.refusal);
    return Reopen::refused;
  }
  stop_watching_output();
  if (port_.isOpen()) port_.close();
  device_override_ = device;
  return open_claimed(chosen, port_number, std::move(claimed)) ? Reopen::open : Reopen::awaited;
}

QtSerialPort::Claim QtSerialPort::claim_of(const std::string& device) const {
  if (device.empty() || !claim) return {};
  return claim(device);
}

bool QtSerialPort::open_claimed(const std::string& device, int port_number, Claim claimed) {
  device_ = device;
  held_ = std::move(claimed.hold);
  failed_ = false;
  opened_ = {};
  refused_ = false;
  reopen_.stop();
  ++generation_;
  if (device_.empty()) {
    error_ = "port " + std::to_string(port_number) + " is not one of 1 to 4";
    return false;
  }
  if (!claimed.refusal.empty()) {
    error_ = std::move(claimed.refusal);
    return false;
  }
  if (open_device(identify_(device_))) return true;
  // Not there yet or held by another program: tried again like a line that
  // went away, and brought up to date once it opens.
  failed_ = true;
  reopen_.start();
  return false;
}

bool QtSerialPort::open_device(const platform::DeviceIdentity& found) {
  stop_watching_output();
  if (port_.isOpen()) port_.close();
  port_.setPortName(QString::fromStdString(device_));
  // Errors while opening are this call's answer, not a line that died.
  opening_ = true;
  const bool opened = port_.open(QIODevice::ReadWrite);
  const bool set =
      opened && port_.setBaudRate(QSerialPort::Baud4800) &&
      port_.setParity(QSerialPort::NoParity) && port_.setDataBits(QSerialPort::Data8) &&
      port_.setStopBits(QSerialPort::TwoStop) && port_.setFlowControl(QSerialPort::NoFlowControl);
  opening_ = false;
  if (!opened) {
    error_ = open_failure(port_.error(), port_.errorString(), device_);
    return false;
  }
  if (!set) {
    error_ = "cannot set 4800 baud, no parity, 8 data bits, 2 stop bits: " +
             port_.errorString().toStdString();
    port_.close();
    return false;
  }
  error_.clear();
  opened_ = found;
  return true;
}

// The device is back once it is the radio's and opens again; until then the
// attempt stays quiet, the reason it died stands.
void QtSerialPort::try_reopen() {
  if (!failed_) return reopen_.stop();
  const platform::DeviceIdentity now = identify_(device_);
  if (!may_take(now)) return;
  const std::string reason = error_;
  ++generation_;
  if (!open_device(now)) {
    error_ = reason;
    return;
  }
  reopen_.stop();
  failed_ = false;
  if (on_restored) on_restored();
}

// Decided before anything is opened: opening a stranger's device would already
// set its line to the radio's 4800 baud.
bool QtSerialPort::may_take(const platform::DeviceIdentity& now) {
  switch (platform::comeback(opened_, now)) {
    case platform::Comeback::take:
      refused_ = false;
      return true;
    case platform::Comeback::wait:
      refused_ = false;  // gone again: the next stranger there is said too
      return false;
    case platform::Comeback::refuse:
      if (!refused_ && on_refused) on_refused(platform::refusal_text(device_, opened_));
      refused_ = true;
      return false;
  }
  return false;
}

// QSerialPort keeps the bytes and writes them as the kernel makes room. It is
// never flushed: a flush writes whether or not there is room, and on a full
// line that is the error that used to cut frames in half.
bool QtSerialPort::write(const platform::Bytes& bytes) {
  if (!is_open()) return false;
  trace_bytes(trace_, '>', bytes);
  const auto size = static_cast<qint64>(bytes.size());
  if (port_.write(reinterpret_cast<const char*>(bytes.data()), size) != size) return false;
  if (!output_look_.isActive()) {
    since_taken_.start();
    output_look_.start();
  }
  to_write_ = port_.bytesToWrite();
  return true;
}

std::size_t QtSerialPort::bytes_to_write() const {
  if (!is_open()) return 0;
  return static_cast<std::size_t>(port_.bytesToWrite() + kernel_output_queue(port_));
}

void QtSerialPort::look_at_output() {
  if (!output_look_.isActive()) return;
  const qint64 in_qt = is_open() ? port_.bytesToWrite() : 0;
  const qint64 in_kernel = is_open() ? kernel_output_queue(port_) : 0;
  const qint64 left = in_qt + in_kernel;
  // Once only the driver holds bytes, the next look is when they will have
  // gone out, so a frame follows the last one on the wire without a gap.
  output_look_.setInterval(in_qt == 0 && in_kernel > 0 ? line_time_ms(in_kernel) : output_look_ms);
  if (left < to_write_) {
    since_taken_.start();
    if (stalled_) {
      stalled_ = false;
      if (on_stall) on_stall(false);
    }
  }
  to_write_ = left;
  if (left == 0) {
    output_look_.stop();
    if (on_all_written) on_all_written();
    return;
  }
  if (!stalled_ && since_taken_.elapsed() >= stall_ms) {
    stalled_ = true;
    if (on_stall) on_stall(true);
  }
}

// What waited in the port went with the line: no end of the wait and no end
// of a stall is raised for it.
void QtSerialPort::stop_watching_output() {
  output_look_.stop();
  to_write_ = 0;
  stalled_ = false;
}

std::size_t QtSerialPort::bytes_waiting() const {
  return is_open() ? static_cast<std::size_t>(port_.bytesAvailable()) : 0;
}

platform::Bytes QtSerialPort::read_all() {
  if (!is_open()) return {};
  platform::Bytes block = bytes_of(port_.readAll());
  trace_bytes(trace_, '<', block);
  return block;
}

void QtSerialPort::fail(const QString& reason) {
  if (failed_ || !port_.isOpen()) return;
  failed_ = true;
  error_ = reason.toStdString();
  stop_watching_output();
  // Closed once the signal that brought the news has returned, unless the
  // port has been opened again meanwhile.
  QMetaObject::invokeMethod(
      &port_,
      [this, generation = generation_] {
        if (generation == generation_) port_.close();
      },
      Qt::QueuedConnection);
  reopen_.start();
  if (on_failure) on_failure(error_);
}

SimulatedSerialPort::SimulatedSerialPort(bool trace) : trace_(trace) {
  delivery_.setSingleShot(true);
  delivery_.setInterval(reply_delay_ms);
  QObject::connect(&delivery_, &QTimer::timeout, this, [this] {
    if (port_.deliver()) delivery_.start();
  });
  port_.on_written = [this] {
    if (port_.replies_queued() && !delivery_.isActive()) delivery_.start();
  };
  port_.on_receive = [this] {
    if (on_receive) on_receive();
  };
  port_.radio().on_frame = [this](const std::string&) { emit frame_decoded(); };
}

bool SimulatedSerialPort::write(const platform::Bytes& bytes) {
  if (is_open()) trace_bytes(trace_, '>', bytes);
  return port_.write(bytes);
}

platform::Bytes SimulatedSerialPort::read_all() {
  platform::Bytes block = port_.read_all();
  trace_bytes(trace_, '<', block);
  return block;
}

std::unique_ptr<platform::SerialPort> make_serial_port(const Options& options) {
  if (options.simulate) return std::make_unique<SimulatedSerialPort>(options.trace_cat);
  return std::make_unique<QtSerialPort>(options.device, options.trace_cat);
}

SimulatedSerialPort* as_simulated(platform::SerialPort& port) {
  return dynamic_cast<SimulatedSerialPort*>(&port);
}

}  // namespace kestrel::qt
