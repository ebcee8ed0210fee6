#include "operating/priority.hpp"

#include <gtest/gtest.h>

#include "operating/operating.hpp"

namespace kestrel::operating {
namespace {

struct Priority : Operating {
  void SetUp() override {
    Operating::SetUp();
    st.prio1_freq_mhz = 146.52;
    st.prio1_mode = app::Variant::text("FM");
    st.prio2_freq_mhz = 446.0;
    st.prio2_mode = app::Variant::text("USB");
  }
};

TEST_F(Priority, ClickRecallsChannelOne) {
  m.scr_m_tune.set_value(10);
  r.take_frames();
  m.cmd_prio.click();
  EXPECT_EQ(last_frames(2), (Frames{"14 65 20 00 01", "08 00 00 00 07"}));
  EXPECT_EQ(st.rx_freq_mhz, 146.52);
  EXPECT_EQ(st.downlink_at_sat, 146.52);
  EXPECT_EQ(st.rx_mode, "FM");
  EXPECT_EQ(m.scr_m_tune.value(), 0);
}

TEST_F(Priority, DoubleClickSendsChannelOneThenChannelTwo) {
  // The operator's double click: its first click, then the double click. Each
  // recall first returns to terrestrial operation (full duplex off, the
  // terrestrial mode and frequency), then sends the channel.
  m.cmd_prio.click();
  EXPECT_EQ(r.take_frames(), (Frames{"00 00 00 00 8E", "08 00 00 00 07", "14 42 00 00 01",
                                     "14 65 20 00 01", "08 00 00 00 07"}));
  m.cmd_prio.double_click();
  // Channel 2 is on 70 cm: the band button goes to its stored frequency first.
  // USB ends AQS (digital squelch off, AQS off), and its button's own action
  // sends the mode once more.
  EXPECT_EQ(r.frames(), (Frames{"00 00 00 00 8E", "08 00 00 00 07", "14 65 20 00 01",
                                "43 21 00 00 01", "44 60 00 00 01", "00 00 00 00 8C",
                                "00 00 00 00 8B", "01 00 00 00 07", "01 00 00 00 07"}));
  EXPECT_EQ(st.rx_freq_mhz, 446.0);
  EXPECT_EQ(st.rx_mode, "USB");
  EXPECT_TRUE(m.OPT_RX_USB.checked());
  EXPECT_TRUE(m.opt_70cm.checked());
  EXPECT_EQ(st.downlink_at_sat, 446.0) << "tuning goes on from the channel, not the band's store";
}

TEST_F(Priority, SatelliteOperationEndsBeforeTheChannelIsSent) {
  in_full_duplex();
  // As the external interface recalls a channel: cmd_prio itself is disabled here.
  operating::prio_recall(r.k, 1);
  const Frames sent = r.frames();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "00 00 00 00 8E") << "full duplex off first";
  EXPECT_EQ(last_frames(2), (Frames{"14 65 20 00 01", "08 00 00 00 07"}))
      << "the channel goes out as a terrestrial frequency (0x01)";
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(m.cmd_normal.back_colour(), ui::colour::green);
}

}  // namespace
}  // namespace kestrel::operating
