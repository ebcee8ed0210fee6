// The serial device path kept in kestrel.conf, and which device a start opens.
#include "qt/serial_devices.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

// Each step makes a new object on the same file, as a new run would, so a value can only come back
// through the file.
TEST(QtSerialDevices, APathSavedIsReadBackByTheNextRunAndAnEmptyOneRemovesIt) {
  test::TempDir dir;
  const QString file = QString::fromStdString((dir.path() / "kestrel" / "kestrel.conf").string());
  EXPECT_EQ(QtSerialDevices(file).saved(), "");
  // An empty return means the save succeeded. Saving nothing when nothing is kept must not even
  // create the directory.
  EXPECT_EQ(QtSerialDevices(file).save(""), "");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "kestrel")) << "nothing to keep, nothing made";

  const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  EXPECT_EQ(QtSerialDevices(file).save(by_id), "");
  EXPECT_EQ(QtSerialDevices(file).saved(), by_id);
  // The path stands in the file as plain text, readable without Qt.
  EXPECT_NE(dir.read("kestrel/kestrel.conf").find(by_id), std::string::npos);

  EXPECT_EQ(QtSerialDevices(file).save(""), "");
  EXPECT_EQ(QtSerialDevices(file).saved(), "");
}

TEST(QtSerialDevices, TheFileIsKestrelConfInTheUsersConfigurationDirectory) {
  test::TempDir dir;
  // Set before the object is made, and unset at the end so that later tests do not look in the
  // removed directory.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
  EXPECT_EQ(QtSerialDevices().settings_file().toStdString(),
            (dir.path() / "kestrel" / "kestrel.conf").string());
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(QtSerialDevices, AFileThatIsNoSettingsFileIsRefusedBeforeQSettingsOpensIt) {
  test::TempDir dir;
  const std::filesystem::path conf = dir.path() / "kestrel.conf";
  const QString file = QString::fromStdString(conf.string());
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {" is a named pipe (FIFO), not a file", [&] { ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0); }},
      {" is 20000000 bytes, more than the 16 MiB",
       [&] {
         dir.write("kestrel.conf", "[serial]\ndevice=/dev/ttyUSB0\n");
         std::filesystem::resize_file(conf, 20'000'000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(conf);
    c.make();
    QtSerialDevices devices(file);
    EXPECT_EQ(devices.refusal().find(conf.string() + c.what), 0u) << devices.refusal();
    EXPECT_EQ(devices.saved(), "") << "a pipe must not hold this up";
    EXPECT_EQ(devices.save("/dev/ttyUSB1"), "cannot save the device: " + devices.refusal());
  }
  std::filesystem::remove(conf);
  EXPECT_EQ(QtSerialDevices(file).refusal(), "") << "no file is no refusal";
}

TEST(QtSerialDevices, ASaveThatCannotBeWrittenSaysWhichFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through any permission";
  test::TempDir dir;
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const QString file = QString::fromStdString((dir.path() / "kestrel" / "kestrel.conf").string());
  EXPECT_EQ(QtSerialDevices(file).save("/dev/ttyUSB0"), "cannot write " + file.toStdString());
}

// One row of the order of choice: what the command line gave, what was saved, and the expected
// device.
struct Choice {
  const char* option;
  const char* saved;
  const char* opened;  // "" : the port number decides
};

class ChosenDevice : public ::testing::TestWithParam<Choice> {};

// With /dev/pts/7 given and /dev/ttyUSB0 saved, the first is opened; without the option, the saved
// one.
TEST_P(ChosenDevice, TheCommandLineThenTheSavedPathThenThePortNumber) {
  test::FakeSerialDevices devices;
  devices.path = GetParam().saved;
  EXPECT_EQ(chosen_device(GetParam().option, devices), GetParam().opened);
}

// The four rows are every combination of option and saved path being present or empty.
INSTANTIATE_TEST_SUITE_P(Order, ChosenDevice,
                         ::testing::Values(Choice{"/dev/pts/7", "/dev/ttyUSB0", "/dev/pts/7"},
                                           Choice{"", "/dev/ttyUSB0", "/dev/ttyUSB0"},
                                           Choice{"/dev/pts/7", "", "/dev/pts/7"},
                                           Choice{"", "", ""}));

}  // namespace
}  // namespace kestrel::qt
