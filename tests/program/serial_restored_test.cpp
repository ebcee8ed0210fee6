// The serial line to the radio dies while running (a USB adapter pulled) and
// comes back: said once each way, then CAT on and the radio's state as the
// window shows it, in start-up's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "features/repeater.hpp"
#include "operating/memory_recall.hpp"
#include "operating/selection.hpp"
#include "program/started_station.hpp"
#include "radio/cat_link.hpp"
#include "ui/setup_comm_window.hpp"

namespace kestrel::program {
namespace {

std::size_t lines_with(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
    return l.find(text) != std::string::npos;
  }));
}

struct Restore {
  const char* name;
  std::function<void(StartedStation&)> set_up;
  Frames after_cat_on;
};

class SerialRestored : public ::testing::TestWithParam<Restore> {};

TEST_P(SerialRestored, CatOnThenTheWindowsStateInStartUpOrder) {
  StartedStation s;
  GetParam().set_up(s);
  s.take_frames();
  const std::string shown = s.m.txt_recieve.caption();
  const std::string status = s.m.txt_status.caption();

  s.r.serial.fail_write = true;
  s.r.serial.on_failure("the device went away: Input/output error");
  radio::query_smeter(s.k);  // polling goes on into the dead line
  EXPECT_TRUE(s.take_frames().empty());

  s.r.serial.fail_write = false;
  s.r.serial.on_restored();
  Frames expected{"00 00 00 00 00"};
  expected.insert(expected.end(), GetParam().after_cat_on.begin(), GetParam().after_cat_on.end());
  EXPECT_EQ(s.take_frames(), expected);

  EXPECT_EQ(lines_with(s.errors(), "is gone (the device went away: Input/output error)"), 1u);
  EXPECT_EQ(lines_with(s.errors(), " is back;"), 1u);
  EXPECT_EQ(lines_with(s.errors(), "again"), 0u) << "one line for back, not two";
  EXPECT_EQ(s.m.txt_recieve.caption(), shown);
  EXPECT_EQ(s.m.txt_status.caption(), status);
}

INSTANTIATE_TEST_SUITE_P(
    Station, SerialRestored,
    ::testing::Values(
        Restore{"JustStarted",
                [](StartedStation&) {},
                {"00 00 00 00 8E", "14 42 00 00 01", "08 00 00 00 07", "00 00 00 00 8A",
                 "00 00 00 00 89", "00 00 00 00 F9"}},
        Restore{"OnARepeaterWithTone",
                [](StartedStation& s) {
                  s.st.mem_selection = north_hill;
                  operating::recall_memory(s.k);
                },
                {"00 00 00 00 8E", "14 56 50 00 01", "08 00 00 00 07", "3A 00 00 00 FA",
                 "00 00 00 00 4A", "00 00 00 00 09", "00 06 00 00 F9"}},
        Restore{"InSplit",
                [](StartedStation& s) {
                  s.m.cmd_split.click();
                  s.st.split_khz = 1500;
                  features::apply_split(s.k);
                },
                {"00 00 00 00 8E", "14 42 00 00 01", "08 00 00 00 07", "00 00 00 00 8A",
                 "00 00 00 00 49", "00 15 00 00 F9"}},
        Restore{"OnASatellite",
                [](StartedStation& s) {
                  s.st.sat_selection = fo29;
                  operating::Parse_sat_selection(s.k);
                },
                {"00 00 00 00 0E", "43 58 50 00 1E", "14 59 50 00 2E", "01 00 00 00 17",
                 "00 00 00 00 27", "00 00 00 00 8A", "00 00 00 00 89", "00 00 00 00 F9"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialRestoredWhileFramesWait, CatOnIsTheFirstFrameOnTheLineThatCameBack) {
  StartedStation s;
  s.r.serial.on_failure("the device went away");
  s.take_frames();
  s.r.pacer.hold = true;
  radio::query_squelch(s.k);  // polling carried on while the line was down
  radio::query_smeter(s.k);
  bool answered = false;
  radio::when_sent(s.k, radio::cat_mark(s.k), [&] { answered = true; });
  s.r.serial.on_restored();
  EXPECT_TRUE(answered) << "a client waiting on a frame meant for the old line is not left hanging";
  s.r.pacer.finish_all();
  const Frames f = s.take_frames();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front(), "00 00 00 00 00");
  EXPECT_EQ(std::count(f.begin(), f.end(), "00 00 00 00 F7"), 0) << testing::PrintToString(f);
}

TEST(SerialRestoredAfterExit, SendsNothing) {
  StartedStation s;
  s.r.serial.on_failure("the device went away");
  s.m.file_exit.click();
  s.take_frames();
  s.r.serial.on_restored();
  EXPECT_TRUE(s.take_frames().empty());
}

// Setup, Comm Port: a line other than the one in use is taken up as the
// dialog goes, and the radio there hears CAT on and the window's state, as a
// line that came back does.
struct LineChoice {
  const char* name;
  std::function<void(ui::SetupCommWindow&)> choose;
  std::string device;  // as the port takes it; empty: the line in use stays
};

class SetupCommLine : public ::testing::TestWithParam<LineChoice> {};

TEST_P(SetupCommLine, IsTakenUpAtOnceWithCatOnAndTheWindowsState) {
  StartedStation s;
  auto& comm = s.k.frm_setup_comm;
  s.m.setup_comm_port.click();
  GetParam().choose(comm);
  comm.cmd_comm_ok.click();
  const Frames f = s.take_frames();
  if (GetParam().device.empty()) {
    EXPECT_TRUE(f.empty()) << testing::PrintToString(f);
    EXPECT_EQ(s.r.serial.device(), "/dev/null") << "the line in use is kept";
    return;
  }
  EXPECT_EQ(s.r.serial.device(), GetParam().device);
  EXPECT_EQ(f, (Frames{"00 00 00 00 00", "00 00 00 00 8E", "14 42 00 00 01", "08 00 00 00 07",
                       "00 00 00 00 8A", "00 00 00 00 89", "00 00 00 00 F9"}));
  EXPECT_NE(s.m.lbl_notice.caption().find("The serial port " + GetParam().device +
                                          " is open; the radio is set to what the window shows"),
            std::string::npos)
      << s.m.lbl_notice.caption();
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, SetupCommLine,
    ::testing::Values(LineChoice{"APortNumber", [](auto& c) { c.opt_comm3.click(); }, "port 3"},
                      LineChoice{"ADevicePath",
                                 [](auto& c) { c.cbo_comm_device.type_text("/dev/ttyUSB1"); },
                                 "/dev/ttyUSB1"},
                      LineChoice{"ClosedByItsTitleBar",
                                 [](auto& c) {
                                   c.opt_comm4.click();
                                   c.close();
                                   c.show();
                                 },
                                 "port 4"},
                      LineChoice{"NothingChanged", [](auto&) {}, ""},
                      LineChoice{"TheSamePortAgain", [](auto& c) { c.opt_comm1.click(); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupCommLineMissing, IsSaidAndTakenUpOnceItIsThere) {
  StartedStation s;
  s.r.serial.fail_open = true;
  s.m.setup_comm_port.click();
  s.k.frm_setup_comm.cbo_comm_device.type_text("/dev/ttyUSB1");
  s.k.frm_setup_comm.cmd_comm_ok.click();
  EXPECT_TRUE(s.take_frames().empty());
  EXPECT_NE(s.m.lbl_notice.caption().find("Cannot open the serial port /dev/ttyUSB1: No such file "
                                          "or directory; it is taken up as soon as it is there, "
                                          "and /dev/null is let go"),
            std::string::npos)
      << s.m.lbl_notice.caption();
  radio::query_smeter(s.k);  // polling goes on into the missing line, quietly
  EXPECT_EQ(lines_with(s.errors(), "CAT frames are being dropped"), 0u);

  s.r.serial.fail_open = false;
  s.r.serial.set_open(true);
  s.r.serial.on_restored();
  const Frames f = s.take_frames();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front(), "00 00 00 00 00");
  EXPECT_EQ(lines_with(s.errors(), "/dev/ttyUSB1 is back;"), 1u);
}

// A line another KESTREL has: the line in use stays, and so does the setting,
// in the dialog too; once that KESTREL is gone, choosing the line takes it.
struct RefusedChoice {
  const char* name;
  std::function<void(ui::SetupCommWindow&)> choose;
};

class SetupCommLineRefused : public ::testing::TestWithParam<RefusedChoice> {};

TEST_P(SetupCommLineRefused, KeepsTheLineInUseAndItsSetting) {
  StartedStation s;
  auto& comm = s.k.frm_setup_comm;
  const int port = s.st.comm_port;
  const std::string refusal =
      "KESTREL is already running on the serial device /dev/ttyUSB1 (pid 4242); only one may use "
      "it at a time.";
  s.r.serial.refuse_reopen = refusal;
  s.m.setup_comm_port.click();
  GetParam().choose(comm);
  comm.cmd_comm_ok.click();
  EXPECT_TRUE(s.take_frames().empty());
  EXPECT_EQ(s.r.serial.device(), "/dev/null");
  EXPECT_NE(s.m.lbl_notice.caption().find("The serial port /dev/null stays in use: " + refusal),
            std::string::npos)
      << s.m.lbl_notice.caption();
  EXPECT_EQ(s.st.comm_port, port);
  EXPECT_EQ(s.st.comm_device, "");
  EXPECT_TRUE(comm.comm_option(port)->checked());
  EXPECT_EQ(comm.cbo_comm_device.text(), "");

  s.r.serial.refuse_reopen.clear();
  s.m.setup_comm_port.click();
  GetParam().choose(comm);
  comm.cmd_comm_ok.click();
  EXPECT_NE(s.r.serial.device(), "/dev/null");
  EXPECT_FALSE(s.take_frames().empty()) << "the radio there set to the window's state";
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, SetupCommLineRefused,
    ::testing::Values(RefusedChoice{"APortNumber", [](auto& c) { c.opt_comm3.click(); }},
                      RefusedChoice{"ADevicePath",
                                    [](auto& c) { c.cbo_comm_device.type_text("/dev/ttyUSB1"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Save keeps the line chosen, and says what it wrote and where.
TEST(SaveAfterSetupComm, KeepsTheDeviceAndSaysWhereInTheStatusLine) {
  StartedStation s;
  s.m.setup_comm_port.click();
  s.k.frm_setup_comm.cbo_comm_device.type_text("/dev/ttyUSB1");
  s.k.frm_setup_comm.cmd_comm_ok.click();
  s.m.options_save_current.click();
  EXPECT_EQ(s.r.devices.path, "/dev/ttyUSB1");
  EXPECT_TRUE(s.r.prompts.messages.empty()) << s.r.prompts.messages.front();
  const std::string said = s.m.lbl_notice.caption();
  EXPECT_NE(said.find("Saved the configuration to " + s.r.files.path_of("ft736.cfg") +
                      ", and the serial device /dev/ttyUSB1 to "
                      "/home/op/.config/kestrel/kestrel.conf"),
            std::string::npos)
      << said;
}

}  // namespace
}  // namespace kestrel::program
