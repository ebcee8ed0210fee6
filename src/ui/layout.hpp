// Small helpers the window declarations use so that each constructor reads like
// its window's table: a control's caption, place and initial state in one line,
// and the children of a frame placed in a column or a row inside it.
#pragma once

#include <initializer_list>
#include <string>

#include "ui/control.hpp"

namespace kestrel::ui::layout {

// Initial states, combined with |. `selected` selects an option button or puts
// the check mark on a menu item.
enum State : unsigned { plain = 0, selected = 1, hidden = 2, disabled = 4 };

void apply(Control& c, unsigned state);

// Caption, place (twips, relative to the parent) and initial state.
Control& put(Control& c, std::string caption, Twips place, unsigned state = plain);

// A menu or menu item: caption and initial state.
Control& item(Control& c, std::string caption, unsigned state = plain);

struct Child {
  Control& control;
  std::string caption = {};
  unsigned state = plain;
};

// Room a frame keeps for its caption line and borders.
inline constexpr int frame_caption = 240;
inline constexpr int frame_margin = 120;

// The children one under the other, sharing the frame's inner height evenly.
void stack(const Control& frame, std::initializer_list<Child> children);
// The children side by side, sharing the frame's inner width evenly.
void row(const Control& frame, std::initializer_list<Child> children);

}  // namespace kestrel::ui::layout
