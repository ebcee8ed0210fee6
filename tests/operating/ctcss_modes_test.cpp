// Tone squelch with the mode buttons: CTCSS off gives the AQS controls back in
// FM only.
#include <gtest/gtest.h>

#include "features/ctcss.hpp"
#include "features/ctcss_rig.hpp"

namespace kestrel::operating {
namespace {

using features::Ctcss;
using features::Frames;
using features::mode_off;

TEST_F(Ctcss, OffGivesAqsBackOnlyInFmOutsideFullDuplex) {
  m.opt_ctcss_enc.click();
  r.take_frames();
  m.opt_ctcss_off.click();
  EXPECT_EQ(r.frames(), Frames{mode_off});
  EXPECT_TRUE(aqs_controls_enabled());

  m.OPT_RX_USB.click();
  m.opt_ctcss_enc.click();
  m.opt_ctcss_off.click();
  EXPECT_TRUE(aqs_controls_disabled()) << "USB has no AQS";
}

}  // namespace
}  // namespace kestrel::operating
