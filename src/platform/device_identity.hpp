// Which device a serial path leads to, as the system describes it before the
// device is opened: the radio's line is taken up again only if what comes back
// at its path is the device that was opened there. Opening a stranger's device
// already changes its line settings, so the question is settled from the file
// system and sysfs alone.
//
//   - a symbolic link (udev's /dev/serial/by-id/... names) names its adapter:
//     whatever it points to when it is there again is the radio's;
//   - a USB adapter at a plain path is known by its vendor, product and serial
//     number and the interface of a multi-port chip; an adapter without a
//     serial number by the USB socket it is plugged into instead, so that a
//     second adapter of the same make is not taken for it;
//   - any other device with a sysfs entry (a built-in UART) by that entry;
//   - a pseudo-terminal that went away is gone for good: the next one to get
//     its number belongs to someone else.
#pragma once

#include <filesystem>
#include <string>

namespace kestrel::platform {

enum class DeviceKind { absent, pseudo_terminal, usb, other };

struct DeviceIdentity {
  DeviceKind kind = DeviceKind::absent;
  bool by_link = false;  // the path is a symbolic link
  std::string node;      // "MAJOR:MINOR" of the character device
  // A USB adapter: the attributes of its USB device and of its interface.
  std::string vendor, product, serial, interface_number, usb_port;
  // A device on no USB: its sysfs directory, resolved.
  std::string sysfs_device;
};

// What is at `path` now. `sysfs_root` is where sysfs is mounted (tests build a tree of their own).
DeviceIdentity identify_device(const std::string& path,
                               const std::filesystem::path& sysfs_root = "/sys");
// The character device MAJOR:MINOR as sysfs describes it (kind usb or other).
DeviceIdentity identify_char_device(unsigned major, unsigned minor,
                                    const std::filesystem::path& sysfs_root = "/sys");

enum class Comeback {
  take,    // the device that was opened, or a path never opened yet
  wait,    // nothing there
  refuse,  // something else: left alone
};

// Whether what is at the path now may be opened as the line `opened` was;
// `opened` is absent for a path that has never been opened.
Comeback comeback(const DeviceIdentity& opened, const DeviceIdentity& now);

// The operator's words for a device refused at `path`, where `opened` was.
std::string refusal_text(const std::string& path, const DeviceIdentity& opened);

}  // namespace kestrel::platform
