// frm_ctcss_select: "CTCSS Tone Selection". The 33 tones the radio knows, one
// option button each in rising order, and OK / cancel. The window is hidden, never
// destroyed, so the options keep the last tone picked between uses. The tones
// are the radio's facts, which this floor does not know: the options are placed
// here and captioned from the radio's tone table when the dialog is wired.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct CtcssSelectWindow : Window {
  CtcssSelectWindow();

  Control frm_tone_selection{*this, "frm_tone_selection", Kind::Frame};
  // Option[1] is the lowest tone, Option[33] the highest.
  ControlArray<33, 1> Option{*this, "Option", Kind::OptionButton, &frm_tone_selection};
  Control cmd_ctcss_ok{*this, "cmd_ctcss_ok", Kind::CommandButton};
  Control cmd_ctcss_cancel{*this, "cmd_ctcss_cancel", Kind::CommandButton};
};

}  // namespace kestrel::ui
