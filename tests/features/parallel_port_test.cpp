/*
 * These tests work the parallel port window and the parport functions against a rig whose driver
 * only records what it is told. The data path runs from the cells' text through the Write button
 * into st.parport_byte and on to r.parallel.writes as an address and byte pair. A double click
 * changes just the cell, so the byte and the cells can differ until Write is pressed. The address
 * takes a path of its own: it must be put in the state and then applied, or picked up at startup,
 * before a write can reach the port.
 */
#include "features/parallel_port.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kestrel::features {
namespace {

using Writes = std::vector<std::pair<int, std::uint8_t>>;

// Sets the address and applies it at once, because the state field by itself does not inform the
// driver or the menu. Tests of startup use the plain test::Rig instead, so that nothing has been
// applied beforehand.
struct PortRig : test::Rig {
  explicit PortRig(int address = 888) {
    k.st.parallel_port_address = address;
    parport_apply_address(k);
  }
  // Reads from bit 7 down to bit 0, so the string looks like the binary number: 0xA5 gives
  // "10100101", with txt_data[0] as its last character.
  std::string bits() {
    std::string out;
    for (int bit = 7; bit >= 0; --bit) out += k.frm_parallel.txt_data[std::size_t(bit)].text();
    return out;
  }
  // Runs upwards from bit 0, the opposite order to bits().
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (ui::Control* l : k.frm_parallel.lbl_data) out.push_back(l->caption());
    return out;
  }
};

TEST(ParallelPort, ByteA5ShowsBitsSevenFiveTwoAndZero) {
  PortRig r;
  r.k.st.parport_byte = 0xA5;
  parport_show_bits(r.k);
  EXPECT_EQ(r.bits(), "10100101");
}

// Bits 0 and 7 give 1 + 128 = 129.
TEST(ParallelPort, TogglingZeroAndSevenThenWriteWrites129) {
  PortRig r;
  r.k.frm_main.menu_parallel_port.click();
  ASSERT_TRUE(r.k.frm_parallel.visible());
  r.k.frm_parallel.txt_data[0].double_click();
  r.k.frm_parallel.txt_data[7].double_click();
  EXPECT_TRUE(r.parallel.writes.empty()) << "nothing is written before Write";
  r.k.frm_parallel.cmd_write_port.click();
  EXPECT_EQ(r.parallel.writes, (Writes{{888, 129}}));
  EXPECT_EQ(r.k.st.parport_byte, 129);
  r.k.frm_parallel.txt_data[7].double_click();
  EXPECT_EQ(r.k.frm_parallel.txt_data[7].text(), "0") << "a second double click toggles back";
}

TEST(ParallelPort, WriteSendsTheByteAndShowsIt) {
  PortRig r;
  r.k.st.parport_byte = 3;
  parport_write(r.k);
  EXPECT_EQ(r.parallel.writes, (Writes{{888, 3}}));
  EXPECT_EQ(r.bits(), "00000011");
}

// The bytes 256 and -1 lie just outside 0 to 255. The cells must stay at zero too, so a refused
// byte is not shown as if it had gone out.
TEST(ParallelPort, NoPortOrAByteOutOfRangeWritesNothing) {
  const std::pair<int, int> cases[] = {{0, 5}, {-1, 5}, {888, 256}, {888, -1}};
  for (auto [address, byte] : cases) {
    PortRig r{address};
    r.k.st.parport_byte = byte;
    parport_write(r.k);
    EXPECT_TRUE(r.parallel.writes.empty()) << address << " " << byte;
    EXPECT_EQ(r.bits(), "00000000") << address << " " << byte;
  }
}

// Neither the # line nor the blank line uses up a bit: "Preamp 70cm" still lands on D1. The ninth
// and tenth names, "Spare 8" and "Spare 9", are dropped, and the carriage returns do not become
// part of the names.
TEST(ParallelPort, TenNamesUseTheFirstEightCommentsSkipped) {
  PortRig r;
  r.dir.write("PARNAMES.DAT",
              "# station relays\r\nPreamp 2m\r\n\r\nPreamp 70cm\r\nLinear\r\nRotator power\r\n"
              "Antenna A/B\r\nFan\r\nSpare 6\r\nSpare 7\r\nSpare 8\r\nSpare 9\r\n");
  r.k.frm_main.menu_parallel_port.click();
  EXPECT_EQ(r.names(),
            (std::vector<std::string>{"Preamp 2m", "Preamp 70cm", "Linear", "Rotator power",
                                      "Antenna A/B", "Fan", "Spare 6", "Spare 7"}));
}

TEST(ParallelPort, WithoutParnamesTheBitsAreD0ToD7) {
  PortRig r;
  // The name is in lower case here and in capitals in the test above; both must be found. A short
  // list leaves the remaining bits at their defaults, and the second opening shows that the names
  // are read again each time.
  r.dir.write("parnames.dat", "Preamp\r\n");
  r.k.frm_main.menu_parallel_port.click();
  EXPECT_EQ(r.names()[0], "Preamp");
  EXPECT_EQ(r.names()[1], "D1");
  r.k.frm_parallel.close();
  std::filesystem::remove(r.dir.path() / "parnames.dat");
  r.k.frm_main.menu_parallel_port.click();
  EXPECT_EQ(r.names(), (std::vector<std::string>{"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"}));
}

TEST(ParallelPort, OpeningShowsTheAddressAndTheCurrentByte) {
  PortRig r{632};
  r.k.st.parport_byte = 0x81;
  r.k.frm_main.menu_parallel_port.click();
  EXPECT_EQ(r.k.frm_parallel.caption(), "Parallel Port at Address 632");
  EXPECT_EQ(r.bits(), "10000001");
  EXPECT_TRUE(r.parallel.writes.empty()) << "opening writes nothing";
}

// Clicking the menu while the window is visible must not reload it, or edits would be lost. After
// a close, the cells come from st.parport_byte, which is still 0 because Write was not pressed.
TEST(ParallelPort, ReopeningShowsTheByteNotTheUnwrittenToggles) {
  PortRig r;
  r.k.frm_main.menu_parallel_port.click();
  r.k.frm_parallel.txt_data[2].double_click();
  r.k.frm_main.menu_parallel_port.click();
  EXPECT_EQ(r.bits(), "00000100") << "the open window keeps its edits";
  r.k.frm_parallel.close();
  r.k.frm_main.menu_parallel_port.click();
  EXPECT_EQ(r.bits(), "00000000");
}

TEST(ParallelPort, AddressZeroClosesTheWindowAndTheMenu) {
  PortRig r;
  r.k.frm_main.menu_parallel_port.click();
  ASSERT_TRUE(r.k.frm_main.menu_parallel_port.enabled());
  r.k.st.parallel_port_address = 0;
  parport_apply_address(r.k);
  EXPECT_FALSE(r.k.frm_parallel.visible());
  EXPECT_FALSE(r.k.frm_main.menu_parallel_port.enabled());
  EXPECT_EQ(r.parallel.addresses.back(), 0) << "the driver lets the port go";
}

TEST(ParallelPort, StartupPointsTheDriverAtTheConfiguredPort) {
  test::Rig r;
  r.k.st.parallel_port_address = 956;
  parport_startup(r.k);
  EXPECT_EQ(r.parallel.addresses, std::vector<int>{956});
  EXPECT_TRUE(r.k.frm_main.menu_parallel_port.enabled());
  EXPECT_EQ(r.k.frm_parallel.caption(), "Parallel Port at Address 956");
  EXPECT_FALSE(r.k.frm_parallel.visible());
}

// The message is tied to the fault, not to the write: startup reports it and the two writes that
// follow stay silent. The byte stays at 7 through the failures, so the same value goes out once
// the port works.
TEST(ParallelPort, APortThatCannotBeOpenedIsReportedOnceAndTheProgramGoesOn) {
  test::Rig r;
  r.parallel.fail = "Cannot open the parallel port /dev/parport0: Permission denied";
  r.k.st.parallel_port_address = 888;
  parport_startup(r.k);
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_TRUE(r.prompts.messages[0].starts_with(r.parallel.fail));
  r.k.st.parport_byte = 7;
  parport_write(r.k);
  parport_write(r.k);
  EXPECT_EQ(r.prompts.messages.size(), 1u) << "not once per write";
  EXPECT_EQ(r.k.st.parport_byte, 7);
  r.parallel.fail.clear();
  parport_write(r.k);
  EXPECT_EQ(r.parallel.writes, (Writes{{888, 7}}));
  r.parallel.fail = "Cannot write to the parallel port /dev/parport0: No such device";
  parport_write(r.k);
  EXPECT_EQ(r.prompts.messages.size(), 2u) << "a new fault is a new message";
}

// One bad cell refuses the whole byte, and the old value in the state is kept.
TEST(ParallelPort, ACellHoldingAnythingButZeroOrOneWritesNothing) {
  PortRig r;
  r.k.frm_main.menu_parallel_port.click();
  r.k.frm_parallel.txt_data[3].type_text("2");
  r.k.frm_parallel.cmd_write_port.click();
  EXPECT_TRUE(r.parallel.writes.empty());
  EXPECT_EQ(r.k.st.parport_byte, 0);
  ASSERT_EQ(r.prompts.messages.size(), 1u);
  EXPECT_EQ(r.prompts.messages[0],
            "Bit 3 shows \"2\"; each bit must be 0 or 1. Nothing was written.");
}

TEST(ParallelPort, MovingOverABitExplainsTheDoubleClick) {
  PortRig r;
  r.k.frm_parallel.txt_data[5].mouse_move();
  EXPECT_EQ(r.k.frm_parallel.lbl_help.caption(), "Double click on Bit to toggle value");
  EXPECT_EQ(r.k.frm_main.lbl_help.caption(), "") << "the main help strip is not touched";
}

// Builds the window alone, without a rig, so these are its values before any name file or byte is
// loaded. find() must return the array element itself under its indexed name.
TEST(ParallelPort, TheWindowIsDeclaredWithItsBitsAndButton) {
  const ui::ParallelWindow w;
  EXPECT_EQ(w.caption(), "Parallel Port data");
  for (int bit = 0; bit < 8; ++bit) {
    const auto k = static_cast<std::size_t>(bit);
    EXPECT_EQ(w.lbl_data[k].caption(), "D" + std::to_string(bit));
    EXPECT_EQ(w.txt_data[k].text(), "0");
    EXPECT_EQ(w.find("txt_data(" + std::to_string(bit) + ")"), &w.txt_data[k]);
  }
  EXPECT_EQ(w.cmd_write_port.caption(), "Write");
}

}  // namespace
}  // namespace kestrel::features
