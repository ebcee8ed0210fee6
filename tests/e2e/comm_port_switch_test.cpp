// Setup, Comm Port on the real window: a device typed there is taken at once,
// the radio's state sent to it, and the device let go is free for another
// KESTREL straight away, not only once this one ends.
#include <gtest/gtest.h>

#include "e2e/x_display.hpp"
#include "qt/instance_lock.hpp"

namespace kestrel::e2e {
namespace {

// Inside the Comm Port window, from its documented layout at 12 twips a pixel:
// the middle of the device path's box, and of Ok.
constexpr int device_box_x = (120 + 5160 / 2) / 12;
constexpr int device_box_y = (2940 + 315 / 2) / 12;
constexpr int ok_x = (2160 + 1095 / 2) / 12;
constexpr int ok_y = (2160 + 375 / 2) / 12;

// What another KESTREL on the same runtime directory gets for `device`.
qt::InstanceLocks::Outcome another_kestrel_takes(const std::filesystem::path& runtime,
                                                 const std::string& device) {
  const QByteArray was = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
  qt::InstanceLocks locks{QString::fromStdString(runtime.string())};
  const qt::InstanceLocks::Outcome outcome =
      locks.take_device(QString::fromStdString(device)).outcome;
  qputenv("XDG_RUNTIME_DIR", was);
  return outcome;
}

struct CommPortSwitch : StationOnScreen {
  // Setup, then its fifth item, Comm Port, from the keyboard: a menu reached
  // with the arrow keys opens on its first item.
  std::string open_comm_port(const MainWindowOnScreen& main) {
    const std::vector<std::string> before = xdo.windows("");
    if (!main.type({"F10"}) || !main.new_window_since(before)) return {};
    if (!xdo.keys({"Right", "Down", "Down", "Down", "Down", "Return"})) return {};
    return xdo.wait_for_window("^Comm Port Setup$");
  }
};

TEST_F(CommPortSwitch, ADeviceTypedThereIsTakenAtOnceAndTheOneLetGoIsFree) {
  start_on_the_virtual_radio();
  SimOnPty other(dir.path() / "other.hex");
  ASSERT_FALSE(other.path().empty());
  MainWindowOnScreen main(xdo);
  ASSERT_TRUE(main.found()) << kestrel->output();
  ASSERT_EQ(another_kestrel_takes(runtime, sim.path()), qt::InstanceLocks::Outcome::HeldByAnother);

  const std::string comm = open_comm_port(main);
  ASSERT_FALSE(comm.empty()) << kestrel->output();
  ASSERT_TRUE(xdo.click(comm, device_box_x, device_box_y));
  ASSERT_TRUE(xdo.keys({"ctrl+a"}));
  ASSERT_TRUE(xdo.type(other.path()));
  ASSERT_TRUE(xdo.click(comm, ok_x, ok_y));

  // CAT on and the window's state, on the new line, without a restart.
  ASSERT_TRUE(test::run_events_until(
      [&] { return radio_after(other.frames()).cat_on && other.frames().size() > 1; }, wait_ms))
      << testing::PrintToString(other.frames()) << kestrel->output();
  EXPECT_EQ(another_kestrel_takes(runtime, sim.path()), qt::InstanceLocks::Outcome::Taken)
      << "the device let go is free at once";
  EXPECT_EQ(another_kestrel_takes(runtime, other.path()), qt::InstanceLocks::Outcome::HeldByAnother)
      << "the device taken is this KESTREL's";
}

}  // namespace
}  // namespace kestrel::e2e
