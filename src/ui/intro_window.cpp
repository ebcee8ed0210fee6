/*
 * Lays out fixed texts and one picture for the splash and About window; no event slot is filled
 * here.
 */
#include "ui/intro_window.hpp"

#include "ui/layout.hpp"

namespace kestrel::ui {

using namespace layout;

IntroWindow::IntroWindow() : Window("frm_intro", "KESTREL V3.0", Twips{0, 0, 5000, 3500}) {
  put(Image1, "", {240, 240, 1500, 1500});
  put(Label1, "KESTREL V3.0", {1980, 360, 2760, 495});
  // A point is 20 twips, so 18-point text takes 360 of the 495 given.
  Label1.font_points = 18;
  put(Label2, "by", {1980, 1080, 2760, 255});
  put(Label3, "The KESTREL developers, QQ0ZZZ", {1980, 1440, 2760, 495});
  put(Label4,
      "Free software under the GNU General Public License, version 3 or later; no warranty.",
      {240, 2280, 4500, 735});
}

}  // namespace kestrel::ui
