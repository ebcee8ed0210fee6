// frm_intro: "KESTREL V3.0", the splash window that is also the About window.
#pragma once

#include "ui/window.hpp"

namespace kestrel::ui {

struct IntroWindow : Window {
  IntroWindow();

  Control Image1{*this, "Image1", Kind::Picture};
  Control Label1{*this, "Label1", Kind::Label};
  Control Label2{*this, "Label2", Kind::Label};
  Control Label3{*this, "Label3", Kind::Label};
  // Below the author's line, where the window has room: the licence it comes under.
  Control Label4{*this, "Label4", Kind::Label};
};

}  // namespace kestrel::ui
