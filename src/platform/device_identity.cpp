#include "platform/device_identity.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <system_error>

namespace kestrel::platform {

namespace {

namespace fs = std::filesystem;

// Unix98 pseudo-terminal slaves (/dev/pts/N) take their numbers from these majors.
constexpr unsigned first_pty_major = 136;
constexpr unsigned last_pty_major = 143;

std::string node_name(unsigned major, unsigned minor) {
  return std::to_string(major) + ":" + std::to_string(minor);
}

bool is_pseudo_terminal(const std::string& path, unsigned major) {
  if (major >= first_pty_major && major <= last_pty_major) return true;
  std::error_code ec;
  return fs::canonical(path, ec).string().rfind("/dev/pts/", 0) == 0;
}

// One sysfs attribute, its first line without the line end; empty when it is not there.
std::string attribute(const fs::path& file) {
  std::ifstream in(file);
  std::string value;
  std::getline(in, value);
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ' || value.back() == '\r'))
    value.pop_back();
  return value;
}

// The USB device a tty sits under is the nearest directory above it with a
// vendor and a product; the directory just below it is the interface.
bool read_usb_ancestor(const fs::path& device, const fs::path& root, DeviceIdentity& id) {
  fs::path below;
  for (fs::path p = device; p != root && p.has_relative_path(); below = p, p = p.parent_path()) {
    std::error_code ec;
    if (!fs::exists(p / "idVendor", ec) || !fs::exists(p / "idProduct", ec)) continue;
    id.kind = DeviceKind::usb;
    id.vendor = attribute(p / "idVendor");
    id.product = attribute(p / "idProduct");
    id.serial = attribute(p / "serial");
    id.usb_port = p.filename().string();
    if (!below.empty()) id.interface_number = attribute(below / "bInterfaceNumber");
    return true;
  }
  return false;
}

bool same_device(const DeviceIdentity& a, const DeviceIdentity& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case DeviceKind::usb:
      // Without a serial number, only the socket tells two adapters of one make apart.
      return a.vendor == b.vendor && a.product == b.product && a.serial == b.serial &&
             a.interface_number == b.interface_number &&
             (!a.serial.empty() || a.usb_port == b.usb_port);
    case DeviceKind::other:
      return a.sysfs_device == b.sysfs_device && a.node == b.node;
    case DeviceKind::absent:
    case DeviceKind::pseudo_terminal:
      break;
  }
  return false;
}

}  // namespace

DeviceIdentity identify_char_device(unsigned major, unsigned minor, const fs::path& sysfs_root) {
  DeviceIdentity id;
  id.kind = DeviceKind::other;
  id.node = node_name(major, minor);
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(sysfs_root, ec);
  const fs::path device = fs::canonical(sysfs_root / "dev" / "char" / id.node, ec);
  if (ec) return id;  // sysfs says nothing: the device number is all there is
  if (!read_usb_ancestor(device, root, id)) id.sysfs_device = device.string();
  return id;
}

DeviceIdentity identify_device(const std::string& path, const fs::path& sysfs_root) {
  struct stat link {};
  struct stat st {};
  if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
    return {};
  const unsigned maj = ::major(st.st_rdev), min = ::minor(st.st_rdev);
  DeviceIdentity id;
  if (is_pseudo_terminal(path, maj)) {
    id.kind = DeviceKind::pseudo_terminal;
    id.node = node_name(maj, min);
  } else {
    id = identify_char_device(maj, min, sysfs_root);
  }
  id.by_link = S_ISLNK(link.st_mode);
  return id;
}

Comeback comeback(const DeviceIdentity& opened, const DeviceIdentity& now) {
  if (now.kind == DeviceKind::absent) return Comeback::wait;
  if (opened.kind == DeviceKind::absent || opened.by_link) return Comeback::take;
  return same_device(opened, now) ? Comeback::take : Comeback::refuse;
}

std::string refusal_text(const std::string& path, const DeviceIdentity& opened) {
  if (opened.kind == DeviceKind::pseudo_terminal)
    return "the pseudo-terminal " + path +
           " went away and a new one at that number is not the radio's; not taken: choose the "
           "radio's line in Setup, Comm Port";
  return "a different adapter appeared at " + path + "; not taken: choose it in Setup, Comm Port";
}

}  // namespace kestrel::platform
