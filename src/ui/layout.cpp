/*
 * Turns a caption, a place and state flags into settings on a control, and divides a frame's inner
 * area among its children. stack and row read the frame's own place, so the frame must be put
 * before its children.
 */
#include "ui/layout.hpp"

namespace kestrel::ui::layout {

namespace {

// Space left between neighbours so that their 3-D borders do not touch.
constexpr int gap = 30;

int inner_width(const Control& frame) { return frame.place.width - 2 * frame_margin; }
int inner_height(const Control& frame) { return frame.place.height - frame_caption - frame_margin; }

void place_child(const Child& child, Twips at) {
  put(child.control, child.caption, at, child.state);
}

}  // namespace

// Flags only move a control away from its defaults: plain changes nothing, and no flag undoes an
// earlier one.
void apply(Control& c, unsigned state) {
  if (state & selected) c.set_checked(true);
  if (state & hidden) c.set_visible(false);
  if (state & disabled) c.set_enabled(false);
}

Control& put(Control& c, std::string caption, Twips place, unsigned state) {
  c.place = place;
  return item(c, std::move(caption), state);
}

Control& item(Control& c, std::string caption, unsigned state) {
  c.set_caption(std::move(caption));
  apply(c, state);
  return c;
}

void stack(const Control& frame, std::initializer_list<Child> children) {
  // An empty list would divide by zero below.
  if (children.size() == 0) return;
  // Three children in a frame 1095 high get 735 / 3 = 245 each and are drawn 215 high; any
  // remainder stays unused at the bottom.
  const int pitch = inner_height(frame) / static_cast<int>(children.size());
  int top = frame_caption;
  for (const Child& child : children) {
    place_child(child, Twips{frame_margin, top, inner_width(frame), pitch - gap});
    top += pitch;
  }
}

void row(const Control& frame, std::initializer_list<Child> children) {
  if (children.size() == 0) return;
  // Five boxes in a frame 2800 wide get 2560 / 5 = 512 each, 30 of it left as the gap.
  const int pitch = inner_width(frame) / static_cast<int>(children.size());
  int left = frame_margin;
  for (const Child& child : children) {
    place_child(child, Twips{left, frame_caption, pitch - gap, inner_height(frame)});
    left += pitch;
  }
}

}  // namespace kestrel::ui::layout
