/*
 * Checks how PpdevPort finds its device and what it reports when that fails. An address is looked
 * up in a fixed table unless the constructor was given a device, and set_address and write answer
 * with an empty string or a fault text. No real port is needed, because a plain file and a missing
 * path are enough to reach the faults.
 */
#include "platform/ppdev_port.hpp"

#include <gtest/gtest.h>

#include "support/platform_fakes.hpp"

namespace kestrel::platform {
namespace {

TEST(PpdevPort, TheThreePrinterPortAddressesMapToTheirDevices) {
  const std::pair<int, std::optional<std::string>> cases[] = {
      {0x378, "/dev/parport0"}, {888, "/dev/parport0"}, {0x278, "/dev/parport1"},
      {0x3BC, "/dev/parport2"}, {0x3BD, std::nullopt},  {0, std::nullopt},
      {-888, std::nullopt},
  };
  for (const auto& [address, device] : cases)
    EXPECT_EQ(ppdev_device_for(address), device) << address;
}

TEST(PpdevPort, AnAddressWithoutADevicePointsToTheOption) {
  PpdevPort port;
  // 0x2BC is 2*256 + 11*16 + 12 = 700, and the message gives both forms. It is not in the table,
  // so the text names the option to use.
  const std::string error = port.set_address(0x2BC);
  EXPECT_EQ(error,
            "No parallel port device is known for address 700 (0x2BC); start KESTREL with "
            "--parport DEVICE");
  EXPECT_EQ(port.write(0x2BC, 1), error);
  EXPECT_FALSE(port.is_open());
}

// A regular file opens like a device but is no parallel port: the claim fails.
TEST(PpdevPort, AFileThatIsNoPortCannotBeClaimed) {
  test::TempDir dir;
  dir.write("parport", "");
  const std::string device = (dir.path() / "parport").string();
  PpdevPort port{device};
  const std::string error = port.set_address(0x378);
  EXPECT_EQ(error, "Cannot claim the parallel port " + device + ": Inappropriate ioctl for device");
  EXPECT_FALSE(port.is_open());
  EXPECT_EQ(port.device(), device);
  EXPECT_EQ(port.write(0x378, 0x81), error) << "each write tries again and says the same";
  EXPECT_EQ(dir.read("parport"), "") << "nothing written into the file";
  // Address 0 clears both the device and the earlier fault, so write then reports a different
  // text.
  EXPECT_EQ(port.set_address(0), "") << "no port is no fault";
  EXPECT_EQ(port.device(), "");
  EXPECT_EQ(port.write(0, 1), "No parallel port is set up");
}

TEST(PpdevPort, AMissingDeviceCannotBeOpened) {
  test::TempDir dir;
  const std::string device = (dir.path() / "parport9").string();
  PpdevPort port{device};
  EXPECT_EQ(port.set_address(0x999),
            "Cannot open the parallel port " + device + ": No such file or directory")
      << "the device named on the command line serves every address";
}

}  // namespace
}  // namespace kestrel::platform
