// The parallel port through Linux ppdev: the byte goes to the data register of
// /dev/parportN. The program's setting is the port's PC I/O address, so the three
// addresses printer ports have always had are mapped to the devices Linux gives
// them:
//
//   0x378 (888) -> /dev/parport0   the usual first port (LPT1)
//   0x278 (632) -> /dev/parport1   the usual second port (LPT2)
//   0x3BC (956) -> /dev/parport2   the port of old monochrome display cards
//
// Any other address has no device unless one is named with --parport DEVICE,
// which is then used whatever the address. The device is opened and claimed when
// the address is set and held until the program ends.
#pragma once

#include <optional>
#include <string>

#include "platform/services.hpp"

namespace kestrel::platform {

// The device for a PC I/O address, or nothing when the address is not one of the three.
std::optional<std::string> ppdev_device_for(int address);

class PpdevPort : public ParallelPort {
 public:
  // `device`, when not empty, is used for every address (the --parport option).
  explicit PpdevPort(std::string device = {});
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  std::string set_address(int address) override;
  std::string write(int address, std::uint8_t byte) override;

  // The device in use, or the one last tried.
  const std::string& device() const { return device_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  void release();

  std::string override_;
  std::string device_;
  int address_ = 0;
  int fd_ = -1;
  std::string error_;  // why the port of address_ is not open
};

}  // namespace kestrel::platform
