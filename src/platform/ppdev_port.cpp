/*
 * Bytes leave through one claimed ppdev device, found from the I/O address or fixed by the name
 * given at construction. write() goes through set_address() when no device is held or the address
 * differs, so a caller may write without setting the address first. The descriptor reaches fd_
 * only after both the open and the claim succeed, so fd_ >= 0 means a port ready for data. Without
 * Linux fd_ stays at -1 and every write returns a reason.
 */
#include "platform/ppdev_port.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace kestrel::platform {

namespace {

struct AddressDevice {
  int address;
  const char* device;
};

constexpr AddressDevice known_ports[] = {
    {0x378, "/dev/parport0"},
    {0x278, "/dev/parport1"},
    {0x3BC, "/dev/parport2"},
};

// Reads errno, so it must run straight after the call that failed.
std::string failed(const char* what, const std::string& device) {
  return std::string(what) + " the parallel port " + device + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> ppdev_device_for(int address) {
  for (const auto& p : known_ports)
    if (p.address == address) return std::string(p.device);
  return std::nullopt;
}

PpdevPort::PpdevPort(std::string device) : override_(std::move(device)) {}

PpdevPort::~PpdevPort() { release(); }

void PpdevPort::release() {
#ifdef __linux__
  if (fd_ >= 0) {
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
  }
#endif
  fd_ = -1;
}

std::string PpdevPort::set_address(int address) {
  if (address <= 0) {
    // No port: another program may have the device.
    release();
    address_ = address;
    device_.clear();
    error_ = "No parallel port is set up";
    return {};
  }
  std::string device = override_;
  if (device.empty()) {
    const auto known = ppdev_device_for(address);
    if (!known) {
      release();
      address_ = address;
      device_.clear();
      char buf[160];
      // The address is shown in both notations: 889 comes out as "889 (0x379)".
      std::snprintf(buf, sizeof buf,
                    "No parallel port device is known for address %d (0x%X); start KESTREL "
                    "with --parport DEVICE",
                    address, static_cast<unsigned>(address));
      return error_ = buf;
    }
    device = *known;
  }
  address_ = address;
  // The device is compared, not the address: with a device named at construction, going from 0x378
  // to 0x278 keeps the claim and reopens nothing.
  if (fd_ >= 0 && device == device_) return {};
  release();
  device_ = device;
#ifdef __linux__
  const int fd = ::open(device_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return error_ = failed("Cannot open", device_);
  if (::ioctl(fd, PPCLAIM) != 0) {
    // The text is built before close(), which may change errno.
    error_ = failed("Cannot claim", device_);
    ::close(fd);
    return error_;
  }
  // A bidirectional port may have been left reading; its lines must drive.
  int forward = 0;
  ::ioctl(fd, PPDATADIR, &forward);
  fd_ = fd;
  error_.clear();
  return {};
#else
  return error_ = "The parallel port " + device_ + " needs Linux ppdev";
#endif
}

std::string PpdevPort::write(int address, std::uint8_t byte) {
  // A port that could not be opened is tried again, so a device plugged in or
  // permitted later starts working without a restart.
  if (fd_ < 0 || address != address_) {
    if (std::string error = set_address(address); !error.empty()) return error;
    // An address of 0 or less gets an empty result from set_address() yet leaves no device open;
    // error_ then holds the reason.
    if (fd_ < 0) return error_;
  }
#ifdef __linux__
  unsigned char data = byte;
  if (::ioctl(fd_, PPWDATA, &data) != 0) return failed("Cannot write to", device_);
  return {};
#else
  (void)byte;
  return error_;
#endif
}

}  // namespace kestrel::platform
