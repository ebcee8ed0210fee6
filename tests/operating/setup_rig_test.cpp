// The rig set-up's OK and the band buttons that follow the modules it names.
#include <gtest/gtest.h>

#include "features/setup_dialogs.hpp"
#include "support/fakes.hpp"

namespace kestrel::operating {
namespace {

TEST(SetupRig, OkHidesAndTheBandButtonsFollowTheBoxes) {
  test::Rig r;
  auto& rig = r.k.frm_rig_setup;
  auto& m = r.k.frm_main;
  r.k.frm_main.setup_rig.click();
  EXPECT_TRUE(rig.visible());
  rig.chk_6m.click();
  rig.chk_23cm.click();
  EXPECT_FALSE(m.opt_6m.enabled()) << "nothing changes on the main window before OK";
  rig.cmd_rig_ok.click();
  EXPECT_FALSE(rig.visible());
  EXPECT_TRUE(m.opt_6m.enabled());
  EXPECT_FALSE(m.opt_6m.strike_through());
  EXPECT_TRUE(m.opt_23cm.enabled());
  EXPECT_FALSE(m.opt_220.enabled());
  EXPECT_TRUE(m.opt_220.strike_through());

  // Hidden, not unloaded: the boxes are as the operator left them next time.
  r.k.frm_main.setup_rig.click();
  EXPECT_TRUE(rig.chk_6m.checked());
  rig.chk_6m.click();
  rig.cmd_rig_ok.click();
  EXPECT_FALSE(m.opt_6m.enabled());
  EXPECT_TRUE(m.opt_6m.strike_through());
  EXPECT_TRUE(r.frames().empty());
}

TEST(SetupRig, UntickingTheBandsEveryRadioHasChangesNothing) {
  test::Rig r;
  const app::Station before = r.k.st;
  r.k.frm_main.setup_rig.click();
  r.k.frm_rig_setup.chk_2m.click();
  r.k.frm_rig_setup.chk_70cm.click();
  r.k.frm_rig_setup.cmd_rig_ok.click();
  EXPECT_EQ(r.k.st.module_6m, before.module_6m);
  EXPECT_EQ(r.k.st.module_220, before.module_220);
  EXPECT_EQ(r.k.st.module_23cm, before.module_23cm);
  EXPECT_EQ(r.k.st.rx_converter, before.rx_converter);
  EXPECT_TRUE(r.k.frm_main.opt_2m.enabled());
  EXPECT_TRUE(r.k.frm_main.opt_70cm.enabled());
}

TEST(SetupRig, TheConverterBoxLeavesThe13cmButtonAlone) {
  test::Rig r;
  r.k.frm_main.setup_rig.click();
  r.k.frm_rig_setup.chk_rx_conv.click();
  r.k.frm_rig_setup.cmd_rig_ok.click();
  EXPECT_EQ(r.k.st.rx_converter, "TRUE");
  EXPECT_FALSE(r.k.frm_main.opt_12cm.enabled());
}

}  // namespace
}  // namespace kestrel::operating
