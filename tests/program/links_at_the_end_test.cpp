// What ends the program lets the links to other programs go before CAT off.
#include <gtest/gtest.h>

#include "links/external_rig.hpp"
#include "links/winorbit_rig.hpp"

namespace kestrel::program {
namespace {

using links::External;
using links::Frames;
using links::WinOrbitLink;

TEST_F(External, FunctionThousandEndsTheProgramAfterCatOff) {
  serve_wisp("");
  m.cmd_wisp.click();
  take();
  Frames f = poke_frames("txt_ext_funct_ctrl", "1000");
  EXPECT_EQ(f.back(), "00 00 00 00 80");
  EXPECT_TRUE(r.k.ended);
  EXPECT_EQ(dde.log().back(), "close gsc|tracking") << "released first";
}

TEST_F(WinOrbitLink, ExitClosesTheLinkBeforeCatOff) {
  serve_winorbit();
  m.opt_afc_winorbit.click();
  r.take_frames();
  m.file_exit.click();
  EXPECT_TRUE(winorbit_links().empty());
  EXPECT_EQ(dde.log().back(), "close winorbit|trackinginfo");
  EXPECT_EQ(r.take_frames().back(), "00 00 00 00 80");
  EXPECT_TRUE(r.k.ended);
}

}  // namespace
}  // namespace kestrel::program
