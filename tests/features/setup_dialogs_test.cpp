#include "features/setup_dialogs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/text.hpp"
#include "storage/config.hpp"
#include "support/fakes.hpp"

namespace kestrel::features {
namespace {

using Texts = std::vector<std::string>;

// ---- Callsign -------------------------------------------------------------------

TEST(SetupCallsign, CancelKeepsTheOldCallsignAndSendsNothing) {
  // No answer is queued, and the test relies on the prompt then coming back as cancelled.
  test::Rig r;
  r.k.st.callsign = "QQ0ZZZ";
  r.k.frm_main.txt_status.set_caption("QQ0ZZZ");
  r.k.frm_main.setup_callsign.click();
  EXPECT_EQ(r.prompts.prompts, Texts{"Enter your Callsign"});
  EXPECT_EQ(r.prompts.titles, Texts{"KESTREL"});
  // The prompt opens empty even though a callsign is stored, so an empty answer must not be taken
  // as a wish to erase it.
  EXPECT_EQ(r.prompts.presets, Texts{""});
  EXPECT_EQ(r.k.st.callsign, "QQ0ZZZ");
  EXPECT_EQ(r.k.frm_main.txt_status.caption(), "QQ0ZZZ");
  EXPECT_TRUE(r.frames().empty());
}

TEST(SetupCallsign, ANewCallsignShowsInTheStatusPanelAndGoesToTheRadio) {
  test::Rig r;
  r.k.st.callsign = "QQ0ZZZ";
  r.prompts.answers = {"W1AW"};
  r.k.frm_main.setup_callsign.click();
  EXPECT_EQ(r.k.frm_main.txt_status.caption(), "W1AW");
  // Padded to eight characters: the first half, then the own-callsign second half.
  EXPECT_EQ(r.frames(), (Texts{"57 31 41 57 05", "20 20 20 20 F5"}));
  // Trimmed before comparing, so the test holds whether or not the stored callsign carries the
  // padding that is sent to the radio.
  EXPECT_EQ(app::trim(r.k.st.callsign), "W1AW");
}

// ---- Time zone ------------------------------------------------------------------

struct TimezoneOpen {
  // In hours, positive when local time lags UTC and negative when it leads.
  double offset;
  const char* selected;  // the direction option the dialog opens with
  const char* text;
  bool box_enabled;
};

// The dialog splits the stored number in two: the sign picks the direction option and the box
// shows the size without it. So -3.5 opens with "opt_leads_utc" and "3.5". Zero has its own
// option, which locks the box.
TEST(SetupTimezone, OpensInLineWithTheStoredOffset) {
  const TimezoneOpen cases[] = {
      {0, "opt_utc", "0", false},
      {5, "opt_lags_utc", "5", true},
      {-3.5, "opt_leads_utc", "3.5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    test::Rig r;
    r.k.st.utc_offset_hours = c.offset;
    auto& tz = r.k.frm_timezone;
    r.k.frm_main.setup_utc_offset.click();
    EXPECT_TRUE(tz.visible());
    EXPECT_TRUE(tz.find(c.selected)->checked());
    EXPECT_EQ(tz.txt_offset_value.text(), c.text);
    EXPECT_EQ(tz.txt_offset_value.enabled(), c.box_enabled);
    EXPECT_EQ(r.k.st.utc_offset_hours, c.offset) << "opening changes nothing";
  }
}

struct TimezoneEntry {
  const char* direction;
  const char* typed;
  double offset;
};

// A sign typed into the box is dropped and the chosen direction supplies it: "-5" under
// "opt_lags_utc" is stored as 5, and under "opt_leads_utc" as -5, not as 5 by a double negation.
TEST(SetupTimezone, TheDirectionGivesTheSignWhateverTheTextSays) {
  const TimezoneEntry cases[] = {
      {"opt_lags_utc", "5", 5},
      {"opt_leads_utc", "5", -5},
      {"opt_lags_utc", "-5", 5},
      {"opt_leads_utc", "-5", -5},
      {"opt_leads_utc", "9.5", -9.5},
      {"opt_lags_utc", " 3 ", 3},  // blanks around the number are fine
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + c.typed);
    test::Rig r;
    auto& tz = r.k.frm_timezone;
    r.k.frm_main.setup_utc_offset.click();
    tz.find(c.direction)->click();
    // The new rig starts at offset zero with the box locked, so choosing a direction has to unlock
    // it before a number can be typed.
    EXPECT_TRUE(tz.txt_offset_value.enabled());
    tz.txt_offset_value.type_text(c.typed);
    tz.cmd_ok.click();
    EXPECT_EQ(r.k.st.utc_offset_hours, c.offset);
    EXPECT_FALSE(tz.visible());
    EXPECT_TRUE(r.prompts.messages.empty());
  }
}

TEST(SetupTimezone, UsesUtcSetsTheOffsetToZeroAtOnce) {
  test::Rig r;
  r.k.st.utc_offset_hours = 5;
  auto& tz = r.k.frm_timezone;
  r.k.frm_main.setup_utc_offset.click();
  // This option writes the setting on the click itself, unlike a typed offset, which waits for OK.
  tz.opt_utc.click();
  EXPECT_EQ(r.k.st.utc_offset_hours, 0);
  EXPECT_EQ(tz.txt_offset_value.text(), "0");
  EXPECT_FALSE(tz.txt_offset_value.enabled());
  EXPECT_TRUE(tz.visible()) << "only OK closes the dialog";

  // OK with "Uses UTC" stores +0 and files the direction under "Lags UTC".
  tz.cmd_ok.click();
  EXPECT_EQ(r.k.st.utc_offset_hours, 0);
  // Minus zero compares equal to zero, so the check above cannot tell them apart; the sign bit
  // can.
  EXPECT_FALSE(std::signbit(r.k.st.utc_offset_hours));
  EXPECT_TRUE(tz.opt_lags_utc.checked());
  r.k.frm_main.setup_utc_offset.click();
  EXPECT_TRUE(tz.opt_utc.checked()) << "the next opening is brought in line again";
  EXPECT_FALSE(tz.txt_offset_value.enabled());
}

// Leading offsets are stored negated, and negating a floating-point 0 gives -0.0, which must not
// reach the setting.
TEST(SetupTimezone, LeadingByZeroIsNoNegativeZero) {
  test::Rig r;
  auto& tz = r.k.frm_timezone;
  r.k.frm_main.setup_utc_offset.click();
  tz.opt_leads_utc.click();
  tz.txt_offset_value.type_text("0");
  tz.cmd_ok.click();
  EXPECT_FALSE(std::signbit(r.k.st.utc_offset_hours));
}

TEST(SetupTimezone, AnOffsetThatIsNotANumberIsRefusedAndTheOldOneKept) {
  // "5 hours" begins with a number but has more after it, and "1e999" is a well-formed number too
  // large for a double. An empty box is refused here with a message, unlike an empty answer to a
  // prompt.
  for (const char* typed : {"five", "5 hours", "", "1e999"}) {
    SCOPED_TRACE(typed);
    test::Rig r;
    // A stored offset other than zero makes the dialog open with the box unlocked, so the text can
    // be typed without choosing a direction first.
    r.k.st.utc_offset_hours = -2;
    auto& tz = r.k.frm_timezone;
    r.k.frm_main.setup_utc_offset.click();
    tz.txt_offset_value.type_text(typed);
    tz.cmd_ok.click();
    EXPECT_EQ(r.k.st.utc_offset_hours, -2);
    // Asserted, not just expected, because the next check reads the first message and there must
    // be one.
    ASSERT_EQ(r.prompts.messages.size(), 1u);
    EXPECT_EQ(r.prompts.messages[0], "\"" + std::string(typed) +
                                         "\" is not a number of hours. The offset from UTC "
                                         "stays -2.");
    EXPECT_EQ(r.prompts.titles, Texts{"KESTREL"});
    EXPECT_TRUE(tz.visible()) << "left open to be put right";
    EXPECT_TRUE(tz.txt_offset_value.enabled());
  }
}

// ---- Radio configuration --------------------------------------------------------

TEST(SetupRig, TheDialogAsDesigned) {
  test::Rig r;
  auto& rig = r.k.frm_rig_setup;
  EXPECT_EQ(rig.caption(), " ");
  EXPECT_EQ(rig.LBL_rig_setup_instructions.caption(),
            "Check each box which corresponds to a module which you have installed in your radio");
  // One row of the expected design. The box is held by reference, so the loop reads the dialog's
  // own controls and not copies.
  struct Box {
    ui::Control& box;
    const char* caption;
    bool ticked;
    ui::Rgb back;
  };
  // The 2 m and 70 cm boxes start ticked and green; the four optional modules start unticked, with
  // the converter set apart by its white background.
  const Box boxes[] = {
      {rig.chk_6m, "6 Meters", false, ui::colour::yellow},
      {rig.chk_2m, "2 Meters", true, ui::colour::green},
      {rig.chk_70cm, "70 Centimeters", true, ui::colour::green},
      {rig.chk_220, "220 Mhz", false, ui::colour::yellow},
      {rig.chk_23cm, "1.2 Ghz", false, ui::colour::yellow},
      {rig.chk_rx_conv, "Rx Converter", false, ui::colour::white},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box.name());
    EXPECT_EQ(b.box.kind(), ui::Kind::CheckBox);
    EXPECT_EQ(b.box.caption(), b.caption);
    EXPECT_EQ(b.box.checked(), b.ticked);
    EXPECT_EQ(b.box.back_colour(), b.back);
  }
  EXPECT_EQ(rig.cmd_rig_ok.caption(), "OK");
  // Two rows of three: 2 m, 70 cm, converter above 6 m, 220 MHz, 1.2 GHz; OK bottom right.
  EXPECT_EQ(rig.chk_2m.place.top, rig.chk_rx_conv.place.top);
  // The layout is checked by comparing positions with each other, so the dialog may be moved or
  // rescaled as long as the rows and their order stay.
  EXPECT_EQ(rig.chk_6m.place.top, rig.chk_23cm.place.top);
  EXPECT_LT(rig.chk_2m.place.top, rig.chk_6m.place.top);
  EXPECT_LT(rig.chk_2m.place.left, rig.chk_70cm.place.left);
  EXPECT_LT(rig.chk_70cm.place.left, rig.chk_rx_conv.place.left);
  EXPECT_GT(rig.cmd_rig_ok.place.top, rig.chk_6m.place.top);
}

TEST(SetupRig, EachModuleBoxSetsItsSetting) {
  test::Rig r;
  auto& rig = r.k.frm_rig_setup;
  // Pairs a box with the station setting it controls. Both are references, so reading the setting
  // after each click gives its current value.
  struct Module {
    ui::Control& box;
    std::string& setting;
  };
  const Module modules[] = {{rig.chk_6m, r.k.st.module_6m},
                            {rig.chk_220, r.k.st.module_220},
                            {rig.chk_23cm, r.k.st.module_23cm},
                            {rig.chk_rx_conv, r.k.st.rx_converter}};
  for (const auto& m : modules) {
    SCOPED_TRACE(m.box.name());
    m.box.click();
    // The settings are the words TRUE and FALSE as text, not booleans, and they change on the
    // click without waiting for OK.
    EXPECT_EQ(m.setting, "TRUE");
    m.box.click();
    EXPECT_EQ(m.setting, "FALSE");
  }
}

// ---- Receive converter ----------------------------------------------------------

TEST(SetupRxConverter, RefusedWithoutAConverter) {
  test::Rig r;
  r.k.st.rx_converter = "true";  // the flag is compared exactly
  r.k.frm_main.Setup_rx_converter.click();
  EXPECT_FALSE(r.k.FRM_RX_CONV.visible());
  EXPECT_EQ(r.prompts.messages,
            Texts{"You must first add the converter in the RADIO CONFIGURATION setup menu"});
  EXPECT_EQ(r.prompts.titles, Texts{"KESTREL"});
}

TEST(SetupRxConverter, TheDialogAsDesigned) {
  test::Rig r;
  auto& conv = r.k.FRM_RX_CONV;
  EXPECT_EQ(conv.caption(), "Recieve Converter Setup");
  EXPECT_EQ(conv.txt_rx_conv_help.kind(), ui::Kind::Label);
  EXPECT_EQ(conv.txt_rx_conv_help.caption(),
            "Enter the conversion factor for your recieve converter to get from 2400 Mhz down to "
            "a lower amateur band.  (You can use any conversion factor which yields a  frequency "
            "in any band installed in your rig.)");
  // Read without opening the dialog, so this is the text it is built with and not the stored
  // factor.
  EXPECT_EQ(conv.txt_conversion_factor.text(), "2254");
  EXPECT_EQ(conv.cmd_rx_conv_ok.caption(), "OK");
}

// Follows the factor through three openings: a valid number is stored and enables the band, a
// value changed behind the closed dialog is shown at the next opening, and an empty box disables
// the band without touching the stored factor. In all three the converter stays ticked, which is
// what lets the dialog open.
TEST(SetupRxConverter, OpensWithTheFactorAndANewFactorEnablesThe13cmBand) {
  test::Rig r;
  r.k.st.rx_conv_factor_mhz = 2254;
  auto& conv = r.k.FRM_RX_CONV;
  auto& band = r.k.frm_main.opt_12cm;
  // The converter is added in the radio configuration first.
  r.k.frm_rig_setup.chk_rx_conv.click();
  r.k.frm_main.Setup_rx_converter.click();
  EXPECT_TRUE(conv.visible());
  EXPECT_EQ(conv.txt_conversion_factor.text(), "2254");
  conv.txt_conversion_factor.type_text("2256.5");
  conv.cmd_rx_conv_ok.click();
  EXPECT_EQ(r.k.st.rx_conv_factor_mhz, 2256.5);
  EXPECT_TRUE(band.enabled());
  EXPECT_FALSE(band.strike_through());
  EXPECT_FALSE(conv.visible());

  // Unloaded by OK: the next opening shows the setting, not what was last typed.
  r.k.st.rx_conv_factor_mhz = 2160;
  r.k.frm_main.Setup_rx_converter.click();
  EXPECT_EQ(conv.txt_conversion_factor.text(), "2160");

  // An empty factor takes the 13 cm band away again and keeps the factor.
  conv.txt_conversion_factor.type_text("");
  conv.cmd_rx_conv_ok.click();
  EXPECT_FALSE(band.enabled());
  EXPECT_EQ(r.k.st.rx_conv_factor_mhz, 2160);
  EXPECT_FALSE(conv.visible());
}

// Zero is a number, so it passes the check that the empty box does not reach, and the band is
// enabled as with other factors.
TEST(SetupRxConverter, ZeroStillEnablesTheBandHere) {
  test::Rig r;
  r.k.st.rx_converter = "TRUE";
  r.k.frm_main.Setup_rx_converter.click();
  r.k.FRM_RX_CONV.txt_conversion_factor.type_text("0");
  r.k.FRM_RX_CONV.cmd_rx_conv_ok.click();
  EXPECT_TRUE(r.k.frm_main.opt_12cm.enabled());
}

// The text starts with a valid number, but the unit after it makes the whole entry refused. The
// band button keeps its disabled state and the dialog stays open with the old factor in force.
TEST(SetupRxConverter, AFactorThatIsNotANumberIsRefused) {
  test::Rig r;
  r.k.st.rx_converter = "TRUE";
  r.k.st.rx_conv_factor_mhz = 2254;
  r.k.frm_main.Setup_rx_converter.click();
  r.k.FRM_RX_CONV.txt_conversion_factor.type_text("2254 MHz");
  r.k.FRM_RX_CONV.cmd_rx_conv_ok.click();
  EXPECT_EQ(r.k.st.rx_conv_factor_mhz, 2254);
  EXPECT_EQ(r.prompts.messages,
            Texts{"\"2254 MHz\" is not a conversion factor in MHz. The conversion factor stays "
                  "2254 MHz."});
  EXPECT_FALSE(r.k.frm_main.opt_12cm.enabled());
  EXPECT_TRUE(r.k.FRM_RX_CONV.visible());
}

// ---- Comm port --------------------------------------------------------------------

TEST(SetupComm, TheDialogAsDesigned) {
  test::Rig r;
  auto& comm = r.k.frm_setup_comm;
  EXPECT_EQ(comm.caption(), "Comm Port Setup");
  EXPECT_EQ(comm.lbl_commport_text.caption(),
            "Enter the Comm Port that the FT736 is connected to. (This will take effect next "
            "time the program is run if the current settings are saved.)");
  EXPECT_EQ(comm.frm_comm_port.caption(), "Comm Port");
  const char* captions[] = {"Comm 1", "Comm 2", "Comm 3", "Comm 4"};
  // Options are counted from 1 while the captions array starts at 0, hence port - 1. The pointer
  // is asserted first because comm_option returns null for a number outside 1 to 4, as the checks
  // after the loop show.
  for (int port = 1; port <= 4; ++port) {
    ui::Control* opt = comm.comm_option(port);
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->caption(), captions[port - 1]);
    EXPECT_EQ(opt->parent(), &comm.frm_comm_port);
    EXPECT_EQ(opt->checked(), port == 2);
  }
  EXPECT_EQ(comm.comm_option(0), nullptr);
  EXPECT_EQ(comm.comm_option(5), nullptr);
  EXPECT_EQ(comm.cmd_comm_ok.caption(), "Ok");
}

TEST(SetupComm, Comm3IsTakenUpAtOnceAndKeptBySave) {
  test::Rig r;
  auto& comm = r.k.frm_setup_comm;
  r.k.frm_main.setup_comm_port.click();
  EXPECT_TRUE(comm.visible());
  comm.opt_comm3.click();
  EXPECT_EQ(r.k.st.comm_port, 3);
  EXPECT_FALSE(comm.opt_comm2.checked());
  EXPECT_EQ(r.serial.opened_port, 1) << "the line in use until the dialog goes";
  comm.cmd_comm_ok.click();
  EXPECT_FALSE(comm.visible());
  EXPECT_EQ(r.serial.opened_port, 3);
  EXPECT_EQ(r.serial.device(), "port 3");
  EXPECT_EQ(r.frames(), std::vector<std::string>{"00 00 00 00 00"}) << "CAT on first";
  ASSERT_TRUE(storage::save_configuration(r.k).ok);
  EXPECT_EQ(app::lines_of(r.dir.read("ft736.cfg")).at(3), "3,\"4800,n,8,2\"");
  EXPECT_NE(r.k.frm_main.lbl_notice.caption().find(
                "Saved the configuration to " + r.files.path_of("ft736.cfg") +
                ", and no serial device (port 3 is used) to /home/op/.config/kestrel/kestrel.conf"),
            std::string::npos)
      << r.k.frm_main.lbl_notice.caption();
  // Hidden, not unloaded.
  r.k.frm_main.setup_comm_port.click();
  EXPECT_TRUE(comm.opt_comm3.checked());
}

// ---- Comm port: a device path instead of the port number ---------------------------

TEST(SetupCommDevice, TheDialogListsTheDevicesPresentAndShowsTheSavedPath) {
  test::Rig r;
  // The device path is kept in a store of its own, apart from ft736.cfg; load_configuration brings
  // it into the station, and the dialog takes it from there.
  r.devices.path = "/dev/ttyUSB0";
  r.devices.devices = {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/ttyUSB0"};
  storage::load_configuration(r.k);
  auto& comm = r.k.frm_setup_comm;
  EXPECT_EQ(r.k.st.comm_device, "/dev/ttyUSB0");
  r.k.frm_main.setup_comm_port.click();
  EXPECT_EQ(comm.cbo_comm_device.items(), r.devices.devices);
  EXPECT_EQ(comm.cbo_comm_device.text(), "/dev/ttyUSB0");
  // An adapter plugged in while the dialog was closed is offered the next time.
  comm.cmd_comm_ok.click();
  // The list is read again at each opening, so the new device appears although the dialog was
  // hidden in between.
  r.devices.devices.push_back("/dev/ttyACM0");
  r.k.frm_main.setup_comm_port.click();
  EXPECT_EQ(comm.cbo_comm_device.items().size(), 3u);
}

TEST(SetupCommDevice, APathChosenOrTypedIsSavedBesideAnUnchangedFt736Cfg) {
  test::Rig r;
  auto& comm = r.k.frm_setup_comm;
  ASSERT_TRUE(storage::save_configuration(r.k).ok);
  // The file as it is saved with no device path set, kept for a byte-for-byte comparison after a
  // path has been saved.
  const std::string without_path = r.dir.read("ft736.cfg");

  r.devices.devices = {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"};
  r.k.frm_main.setup_comm_port.click();
  comm.cbo_comm_device.set_list_index(0);
  EXPECT_EQ(r.k.st.comm_device, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
  // Typing replaces the path chosen from the list, and the blanks around it are cut off before it
  // is stored.
  comm.cbo_comm_device.type_text("  /dev/ttyUSB1 ");
  EXPECT_EQ(r.k.st.comm_device, "/dev/ttyUSB1");
  // The count is 1 because saving the configuration also saves the device path, even an empty one.
  // Choosing and typing change the station alone.
  EXPECT_EQ(r.devices.saves, 1) << "only the save before; nothing is saved until asked";
  EXPECT_EQ(r.devices.path, "");

  ASSERT_TRUE(storage::save_configuration(r.k).ok);
  EXPECT_EQ(r.devices.path, "/dev/ttyUSB1");
  // The file has no room for a path: it stays as the original program wrote it.
  EXPECT_EQ(r.dir.read("ft736.cfg"), without_path);
  EXPECT_TRUE(r.frames().empty()) << "the running link is not changed";
}

// Port number and device path are alternatives. Picking a number clears the path in the station
// and in the box at once, and the next save empties the stored path too, so that an old path
// cannot override the chosen port.
TEST(SetupCommDevice, ChoosingAPortNumberForgetsThePath) {
  test::Rig r;
  r.devices.path = "/dev/ttyUSB0";
  storage::load_configuration(r.k);
  auto& comm = r.k.frm_setup_comm;
  r.k.frm_main.setup_comm_port.click();
  comm.opt_comm3.click();
  EXPECT_EQ(r.k.st.comm_port, 3);
  EXPECT_EQ(r.k.st.comm_device, "");
  EXPECT_EQ(comm.cbo_comm_device.text(), "");
  ASSERT_TRUE(storage::save_configuration(r.k).ok);
  EXPECT_EQ(r.devices.path, "") << "port 3 decides at the next start";
}

TEST(SetupCommDevice, APathThatCannotBeSavedIsSaidAndFt736CfgIsStillWritten) {
  test::Rig r;
  r.k.st.comm_device = "/dev/ttyUSB0";
  r.k.st.comm_port = 3;
  // Makes the fake store fail with this reason, which must appear unchanged at the end of the
  // message.
  r.devices.fail = "cannot write /home/op/.config/kestrel/kestrel.conf";
  const storage::ConfigResult result = storage::save_configuration(r.k);
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_EQ(r.prompts.messages[0],
            "The serial device was not saved: cannot write /home/op/.config/kestrel/kestrel.conf");
  // The two saves are independent: the overall result is a failure, yet the port number still
  // reaches the file.
  EXPECT_EQ(app::lines_of(r.dir.read("ft736.cfg")).at(3), "3,\"4800,n,8,2\"");
}

// ---- What the configuration load shows in the dialogs ------------------------------

// A complete ft736.cfg with the given module line (line 3) and comm port line (line 4).
std::string configuration(const std::string& modules, const std::string& port) {
  // The lines are read by position, so their order and count matter. The pointers taken from
  // modules and port stay valid because both strings outlive the array.
  const char* lines[] = {"\"# KESTREL Config file\"",
                         "\"G4ABC\"",
                         modules.c_str(),
                         port.c_str(),
                         "\"144.200\",200",
                         "\"S\",\"OFF\",",
                         "0,0,10",
                         "\" 144.2\",\" 432.1\",\" 222.1\",\" 50.125\",\" 1296.1\"",
                         "\"FM\"",
                         "0,0",
                         "10",
                         "0",
                         "\"TRUE\"",
                         "0",
                         "0",
                         "120,136",
                         "\"|\"",
                         "146.52,\"FM\"",
                         "446,\"FM\"",
                         "5000"};
  std::string out;
  // Every line ends in CR LF, the last one included.
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

TEST(ConfigurationLoad, TicksTheInstalledModulesAndSelectsThePort) {
  test::Rig r;
  // The module fields are 6 m, 220 MHz, 23 cm, converter and conversion factor. The second is in
  // lower case on purpose: just the exact text "TRUE" counts as installed, though the file's own
  // spelling is kept in the setting.
  r.dir.write("ft736.cfg",
              configuration(R"("TRUE","true","FALSE","TRUE"," 2256")", R"(3,"4800,n,8,2")"));
  ASSERT_TRUE(storage::load_configuration(r.k).ok);
  auto& rig = r.k.frm_rig_setup;
  EXPECT_TRUE(rig.chk_6m.checked());
  EXPECT_FALSE(rig.chk_220.checked()) << "\"true\" in lower case is not installed";
  EXPECT_FALSE(rig.chk_23cm.checked());
  EXPECT_TRUE(rig.chk_rx_conv.checked());
  EXPECT_TRUE(rig.chk_2m.checked());
  EXPECT_TRUE(rig.chk_70cm.checked());
  EXPECT_EQ(r.k.st.module_220, "true") << "the setting itself stays as the file has it";
  auto& comm = r.k.frm_setup_comm;
  EXPECT_TRUE(comm.opt_comm3.checked());
  EXPECT_FALSE(comm.opt_comm2.checked());
  EXPECT_EQ(r.k.st.comm_port, 3);
}

TEST(ConfigurationLoad, APortOutsideOneToFourSelectsNoOption) {
  test::Rig r;
  r.dir.write("ft736.cfg",
              configuration(R"("FALSE","FALSE","FALSE","FALSE"," 0")", R"(7,"4800,n,8,2")"));
  ASSERT_TRUE(storage::load_configuration(r.k).ok);
  // The number is taken from the file as it stands, though the dialog has no option for it. The
  // selection shown can therefore differ from the stored port until the operator picks one.
  EXPECT_EQ(r.k.st.comm_port, 7);
  auto& comm = r.k.frm_setup_comm;
  for (int port : {1, 3, 4}) EXPECT_FALSE(comm.comm_option(port)->checked()) << port;
  EXPECT_TRUE(comm.opt_comm2.checked()) << "the dialog keeps its design selection";
  for (ui::Control* box : {&r.k.frm_rig_setup.chk_6m, &r.k.frm_rig_setup.chk_rx_conv})
    EXPECT_FALSE(box->checked());
}

// ---- Antenna parking --------------------------------------------------------------

TEST(SetupParking, BothPromptsWithTheCurrentPositionAndAnswersKeptAsTyped) {
  test::Rig r;
  // One position is stored as a number and the other as text, to show that both kinds appear in
  // the prompt in the same plain form. Answers are stored as text, so "180" replaces the number 45
  // with a text value.
  r.k.st.park_azimuth = app::Variant::number(45);
  r.k.st.park_elevation = app::Variant::text("10");
  // Taken before the menu click, to show afterwards that setting a parking position does not move
  // the antenna.
  const std::string antenna = r.k.frm_diagnostic.lbl_antenna.caption();
  r.prompts.answers = {"180", "0.5"};
  r.k.frm_main.setup_antenna_parking.click();
  EXPECT_EQ(r.prompts.prompts, (Texts{"What azimuth should the antenna be Parked at?",
                                      "What Elevation should the antenna be Parked at?"}));
  EXPECT_EQ(r.prompts.titles, (Texts{"Antenna Parking", "Antenna Parking"}));
  EXPECT_EQ(r.prompts.presets, (Texts{"45", "10"}));
  EXPECT_EQ(r.k.st.park_azimuth, app::Variant::text("180"));
  EXPECT_EQ(r.k.st.park_elevation, app::Variant::text("0.5"));
  EXPECT_EQ(r.k.frm_diagnostic.lbl_antenna.caption(), antenna) << "nothing is moved here";
}

TEST(SetupParking, CancelOrANonNumberKeepsThatValueAndTheOtherIsStillAsked) {
  test::Rig r;
  r.k.st.park_azimuth = app::Variant::number(45);
  r.k.st.park_elevation = app::Variant::number(10);
  // An empty answer cancels the azimuth without a message, while "up" is refused with one. Exactly
  // one message is expected, which shows the two cases are kept apart.
  r.prompts.answers = {"", "up"};
  r.k.frm_main.setup_antenna_parking.click();
  EXPECT_EQ(r.prompts.prompts.size(), 2u);
  EXPECT_EQ(r.k.st.park_azimuth, app::Variant::number(45));
  EXPECT_EQ(r.k.st.park_elevation, app::Variant::number(10));
  EXPECT_EQ(r.prompts.messages,
            Texts{"\"up\" is not a number of degrees. The park elevation stays 10."});
}

// ---- Parallel port ----------------------------------------------------------------

TEST(SetupParallelPort, TheAddressIsAskedWithALeadingBlank) {
  test::Rig r;
  r.k.st.parallel_port_address = 888;
  r.prompts.answers = {"632"};
  r.k.frm_main.setup_parallel_port.click();
  EXPECT_EQ(r.prompts.prompts, Texts{"Enter DECIMAL value for Parallel Port (or 0 to disable)"});
  EXPECT_EQ(r.prompts.titles, Texts{"KESTREL"});
  // The preset starts with a blank, so an operator who edits it in place sends back an answer with
  // a blank in front; such answers have to be accepted.
  EXPECT_EQ(r.prompts.presets, Texts{" 888"});
  EXPECT_EQ(r.k.st.parallel_port_address, 632);
  // The port is set up again with the new address.
  EXPECT_EQ(r.parallel.addresses, std::vector<int>{632});
  EXPECT_TRUE(r.k.frm_main.menu_parallel_port.enabled());
  EXPECT_EQ(r.k.frm_parallel.caption(), "Parallel Port at Address 632");
}

TEST(SetupParallelPort, AddressZeroTakesThePortAway) {
  test::Rig r;
  r.k.st.parallel_port_address = 888;
  // Shown beforehand, as otherwise the check that it is hidden would hold without the code doing
  // anything.
  r.k.frm_parallel.show();
  r.prompts.answers = {"0"};
  r.k.frm_main.setup_parallel_port.click();
  EXPECT_EQ(r.k.st.parallel_port_address, 0);
  EXPECT_FALSE(r.k.frm_main.menu_parallel_port.enabled());
  EXPECT_FALSE(r.k.frm_parallel.visible());
}

TEST(SetupParallelPort, AnswersThatAreNoAddressKeepTheOldOne) {
  struct Case {
    const char* answer;
    int address;
    bool refused;
  };
  // Blanks around a number are accepted, but hexadecimal, fractions, negative numbers and values
  // above 65535 are not; the longest answer would not even fit a 64-bit integer. 0x378 equals 888,
  // the old address, so that case is told from an accepted one by its message and by the port not
  // being set up.
  const Case cases[] = {
      {"", 888, false},      {"0", 0, false},
      {" 956 ", 956, false}, {"0x378", 888, true},
      {"888.5", 888, true},  {"-1", 888, true},
      {"65536", 888, true},  {"99999999999999999999", 888, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    test::Rig r;
    r.k.st.parallel_port_address = 888;
    r.prompts.answers = {c.answer};
    r.k.frm_main.setup_parallel_port.click();
    EXPECT_EQ(r.k.st.parallel_port_address, c.address);
    // No set-up is expected when the answer was refused or empty. Zero counts as a new address and
    // does set the port up, although it disables it.
    EXPECT_EQ(r.parallel.addresses.empty(), c.refused || !*c.answer)
        << "only a new address sets the port up again";
    if (c.refused)
      EXPECT_EQ(r.prompts.messages,
                Texts{"\"" + std::string(c.answer) +
                      "\" is not a decimal address from 0 to 65535. The parallel port address "
                      "stays 888."});
    else
      EXPECT_TRUE(r.prompts.messages.empty());
  }
}

// ---- Priority channels ------------------------------------------------------------

struct PriorityCase {
  int channel;
  // A function and not a reference, because each test builds its own rig and the menu item exists
  // only once that rig does.
  ui::Control& (*item)(app::Kestrel&);
  const char* frequency_prompt;
  const char* mode_prompt;
};

// The prompts are spelled out per channel because their wording differs in more than the number:
// the second has a capital in "Channel".
const PriorityCase priority_cases[] = {
    {1, [](app::Kestrel& k) -> ui::Control& { return k.frm_main.menu_setup_prio_freq_1; },
     "Please enter the desired PRIORITY channel 1 frequency",
     "Please enter the desired PRIORITY channel 1 Mode"},
    {2, [](app::Kestrel& k) -> ui::Control& { return k.frm_main.menu_setup_prio_freq_2; },
     "Please enter the desired PRIORITY Channel 2 frequency",
     "Please enter the desired PRIORITY channel 2 Mode"},
};

// Channel 1 on 146.52 MHz FM, channel 2 on 446 MHz USB.
struct PriorityRig : test::Rig {
  // The channels get different frequencies and modes, so that a menu entry reading or writing the
  // other channel's values shows up.
  PriorityRig() {
    k.st.prio1_freq_mhz = 146.52;
    k.st.prio1_mode = app::Variant::text("FM");
    k.st.prio2_freq_mhz = 446;
    k.st.prio2_mode = app::Variant::text("USB");
  }
  // Returns a reference into the station, so a call after the menu click sees the new value.
  double& freq(int channel) { return channel == 1 ? k.st.prio1_freq_mhz : k.st.prio2_freq_mhz; }
  app::Variant& mode(int channel) { return channel == 1 ? k.st.prio1_mode : k.st.prio2_mode; }
};

TEST(SetupPriority, EachChannelOffersItsOwnValuesAndTakesTheAnswers) {
  for (const auto& c : priority_cases) {
    SCOPED_TRACE(c.channel);
    PriorityRig r;
    // The answers are used in order, frequency first and then mode. The frequency is parsed to a
    // number, while the mode is stored as text without a change of case.
    r.prompts.answers = {"145.5", "cwn"};
    c.item(r.k).click();
    EXPECT_EQ(r.prompts.prompts, (Texts{c.frequency_prompt, c.mode_prompt}));
    EXPECT_EQ(r.prompts.titles, (Texts{"Priority Frequency", "Priority Mode"}));
    EXPECT_EQ(r.prompts.presets, c.channel == 1 ? (Texts{"146.52", "FM"}) : (Texts{"446", "USB"}));
    EXPECT_EQ(r.freq(c.channel), 145.5);
    EXPECT_EQ(r.mode(c.channel), app::Variant::text("cwn")) << "the mode is kept as typed";
    EXPECT_TRUE(r.frames().empty()) << "nothing is sent when a channel is edited";
  }
}

TEST(SetupPriority, TheOtherChannelIsLeftAlone) {
  PriorityRig r;
  r.prompts.answers = {"50.2", "LSB"};
  r.k.frm_main.menu_setup_prio_freq_2.click();
  EXPECT_EQ(r.k.st.prio1_freq_mhz, 146.52);
  EXPECT_EQ(r.k.st.prio1_mode, app::Variant::text("FM"));
}

// The two prompts are independent: whatever happens to the frequency, the mode is still asked for.
TEST(SetupPriority, ACancelledOrRefusedFrequencyStillAsksForTheMode) {
  for (const auto& c : priority_cases) {
    for (const char* answer : {"", "two metres"}) {
      SCOPED_TRACE(std::to_string(c.channel) + " '" + answer + "'");
      PriorityRig r;
      // A copy of the old frequency, needed for the comparison and for the message, which names
      // the frequency the channel stays on.
      const double before = r.freq(c.channel);
      // The second answer is empty so that the mode is cancelled as well; both values must then be
      // as they were.
      r.prompts.answers = {answer, ""};
      c.item(r.k).click();
      EXPECT_EQ(r.prompts.prompts.size(), 2u);
      EXPECT_EQ(r.freq(c.channel), before);
      EXPECT_EQ(r.mode(c.channel),
                c.channel == 1 ? app::Variant::text("FM") : app::Variant::text("USB"));
      if (*answer)
        EXPECT_EQ(
            r.prompts.messages,
            Texts{"\"two metres\" is not a frequency in MHz. Priority channel " +
                  std::to_string(c.channel) + " stays on " + app::shortest(before) + " MHz."});
      else
        EXPECT_TRUE(r.prompts.messages.empty());
    }
  }
}

// ---- Numbers in answers -----------------------------------------------------------

TEST(NumberAnswer, OneNumberAndNothingElse) {
  // The whole text apart from blanks at either end must be one number, so "5x" is refused and not
  // read as 5. A decimal comma is not accepted, and "1e999" gives no value rather than infinity.
  // Nothing is returned for empty or blank text, which callers must keep apart from 0.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"5", 5},
      {" -5 ", -5},
      {"+2.5", 2.5},
      {"1e3", 1000},
      {".5", 0.5},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"5x", std::nullopt},
      {"x5", std::nullopt},
      {"1,5", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(number_answer(text), value);
  }
}

}  // namespace
}  // namespace kestrel::features
