// Whether the device back at a serial path is the one that was opened there,
// decided from a sysfs tree the test builds the way the kernel lays out USB
// serial adapters and built-in UARTs. /dev/null stands in for the device node:
// its number (1:3) is what the fake tree describes.
#include "platform/device_identity.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "support/platform_fakes.hpp"
#include "support/pty.hpp"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

// What sysfs shows for the device: a USB adapter, or a UART on the main board.
struct Device {
  std::string vendor, product, serial;  // an empty serial: no serial attribute at all
  std::string usb_port = "1-2";
  std::string interface = "00";
  bool uart = false;
};

const Device ftdi{"0403", "6001", "A10KZP2Q"};
const Device ch340{"1a86", "7523", ""};
// `d` with one attribute changed.
Device with(Device d, std::string Device::*field, std::string value) {
  d.*field = std::move(value);
  return d;
}
const Device ttyS0{"", "", "", "", "", true};

class FakeSysfs {
 public:
  explicit FakeSysfs(const fs::path& root) : root_(root) {}
  const fs::path& root() const { return root_; }

  // Makes `device` the one behind the node 1:3, as a replug would.
  void show(const Device& device) {
    const fs::path tty = device.uart ? uart(device) : usb(device);
    const fs::path entry = root_ / "dev" / "char" / "1:3";
    fs::create_directories(entry.parent_path());
    fs::remove(entry);
    fs::create_directory_symlink(fs::relative(tty, entry.parent_path()), entry);
  }

 private:
  fs::path usb(const Device& d) {
    const fs::path usb_device = root_ / "devices/pci0000:00/0000:00:14.0/usb1" / d.usb_port;
    const fs::path interface = usb_device / (d.usb_port + ":1." + d.interface);
    const fs::path tty = interface / "ttyUSB0" / "tty" / "ttyUSB0";
    fs::create_directories(tty);
    write(usb_device / "idVendor", d.vendor);
    write(usb_device / "idProduct", d.product);
    fs::remove(usb_device / "serial");
    if (!d.serial.empty()) write(usb_device / "serial", d.serial);
    write(interface / "bInterfaceNumber", d.interface);
    // The hub above has its own ids; the adapter's are the nearest.
    write(usb_device.parent_path() / "idVendor", "1d6b");
    write(usb_device.parent_path() / "idProduct", "0002");
    return tty;
  }
  fs::path uart(const Device&) {
    const fs::path tty = root_ / "devices/platform/serial8250/tty/ttyS0";
    fs::create_directories(tty);
    return tty;
  }
  static void write(const fs::path& file, const std::string& value) {
    std::ofstream(file) << value << "\n";
  }
  fs::path root_;
};

struct Case {
  const char* name;
  std::optional<Device> opened;  // nothing: the path was never opened
  std::optional<Device> now;     // nothing: no device at the path now
  bool by_link;                  // the path is a symbolic link to the device
  Comeback expected;
};

// Named by its case in the test list, not dumped byte by byte.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DeviceComeback : public ::testing::TestWithParam<Case> {};

TEST_P(DeviceComeback, IsTakenOnlyWhenItIsTheDeviceThatWasOpened) {
  const Case& c = GetParam();
  test::TempDir dir;
  FakeSysfs sysfs(dir.path() / "sys");
  std::string path = "/dev/null";
  if (c.by_link) {
    path = (dir.path() / "usb-FTDI_FT232R_USB_UART_A10KZP2Q-if00-port0").string();
    fs::create_symlink("/dev/null", path);
  }
  DeviceIdentity opened;
  if (c.opened) {
    sysfs.show(*c.opened);
    opened = identify_device(path, sysfs.root());
  }
  if (c.now) sysfs.show(*c.now);
  const std::string now_path = c.now ? path : (dir.path() / "ttyUSB0").string();
  EXPECT_EQ(comeback(opened, identify_device(now_path, sysfs.root())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sysfs, DeviceComeback,
    ::testing::Values(
        Case{"TheSameAdapter", ftdi, ftdi, false, Comeback::take},
        Case{"TheSameAdapterInAnotherSocket", ftdi, with(ftdi, &Device::usb_port, "1-3.1"), false,
             Comeback::take},
        Case{"AnotherSerialNumber", ftdi, with(ftdi, &Device::serial, "A50285BI"), false,
             Comeback::refuse},
        Case{"AnotherProduct", ftdi, with(ftdi, &Device::product, "6015"), false, Comeback::refuse},
        Case{"AnotherPortOfOneChip", ftdi, with(ftdi, &Device::interface, "01"), false,
             Comeback::refuse},
        Case{"NoSerialNumberInTheSameSocket", ch340, ch340, false, Comeback::take},
        // Without a serial number a second adapter of the same make is told apart by its socket.
        Case{"NoSerialNumberInAnotherSocket", ch340, with(ch340, &Device::usb_port, "1-4"), false,
             Comeback::refuse},
        Case{"TheBuiltInUart", ttyS0, ttyS0, false, Comeback::take},
        Case{"AnAdapterWhereTheUartWas", ttyS0, ch340, false, Comeback::refuse},
        Case{"ALinkNamesItsAdapterWhateverItLeadsTo", ftdi, ch340, true, Comeback::take},
        Case{"APathNeverOpenedTakesWhatAppears", std::nullopt, ch340, false, Comeback::take},
        Case{"NothingThereYet", ftdi, std::nullopt, false, Comeback::wait}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal once opened at /dev/pts/N is gone for good when it goes: whatever
// has that number next is another program's, unless a link names the radio's.
TEST(DeviceComebackOfAPseudoTerminal, IsRefusedByNumberAndTakenThroughALink) {
  test::TempDir dir;
  test::Pty pty;
  ASSERT_FALSE(pty.path().empty());
  const DeviceIdentity at_number = identify_device(pty.path(), dir.path());
  EXPECT_EQ(at_number.kind, DeviceKind::pseudo_terminal);
  EXPECT_EQ(comeback(at_number, identify_device(pty.path(), dir.path())), Comeback::refuse);
  EXPECT_EQ(comeback(DeviceIdentity{}, at_number), Comeback::take) << "never opened yet";

  const fs::path link = dir.path() / "radio";
  fs::create_symlink(pty.path(), link);
  const DeviceIdentity by_link = identify_device(link.string(), dir.path());
  EXPECT_TRUE(by_link.by_link);
  EXPECT_EQ(comeback(by_link, identify_device(link.string(), dir.path())), Comeback::take);
}

TEST(DeviceRefusal, SaysWhatAppearedAndWhereToChooseIt) {
  DeviceIdentity adapter;
  adapter.kind = DeviceKind::usb;
  EXPECT_EQ(refusal_text("/dev/ttyUSB0", adapter),
            "a different adapter appeared at /dev/ttyUSB0; not taken: choose it in Setup, Comm "
            "Port");
  DeviceIdentity pty;
  pty.kind = DeviceKind::pseudo_terminal;
  EXPECT_EQ(refusal_text("/dev/pts/3", pty),
            "the pseudo-terminal /dev/pts/3 went away and a new one at that number is not the "
            "radio's; not taken: choose the radio's line in Setup, Comm Port");
}

}  // namespace
}  // namespace kestrel::platform
