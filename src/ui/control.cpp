/*
 * Holds the state of one window control and runs its handlers when that state changes or the user
 * acts on it. Property setters such as set_enabled compare first, so an unchanged value takes no
 * new revision and runs no handler; a real change is stored, stamped by touch and only then passed
 * to a handler, if that setter has one. Option buttons also reach their siblings through the
 * owning window's control list.
 */
#include "ui/control.hpp"

#include <algorithm>

#include "ui/window.hpp"

namespace kestrel::ui {

// Timers begin disabled, so one has to be enabled before it counts a start. Registering with the
// window lets clear_group find this control among its siblings.
Control::Control(Window& owner, std::string name, Kind kind, Control* parent, int index)
    : window_(owner), name_(std::move(name)), kind_(kind), parent_(parent), index_(index) {
  if (kind_ == Kind::Timer) enabled_ = false;
  if (kind_ == Kind::ScrollBar) min_ = -32768, max_ = 32767;
  window_.add(this);
}

std::string Control::key() const {
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

// The number comes from the window, so revisions of different controls share one sequence.
void Control::touch() {
  revision_ = window_.next_revision();
}

void Control::set_place(Twips p) {
  if (place == p) return;
  place = p;
  touch();
}

void Control::set_visible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  touch();
}

void Control::set_enabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // Counts each change from disabled to enabled; enabling a running timer again returns above and
  // does not restart it.
  if (kind_ == Kind::Timer && v) ++starts_;
  touch();
}

// The new text is stored before on_change runs, so a handler that sets the same text again returns
// at once instead of recursing.
void Control::set_text(std::string t) {
  if (text_ == t) return;
  text_ = std::move(t);
  touch();
  run(on_change);
}

// Writes the same text_ as set_text but does not run on_change.
void Control::set_caption(std::string t) {
  if (text_ == t) return;
  text_ = std::move(t);
  touch();
}

void Control::set_back_colour(Rgb c) {
  if (back_ == c) return;
  back_ = c;
  touch();
}

void Control::set_fore_colour(Rgb c) {
  if (fore_ == c) return;
  fore_ = c;
  touch();
}

void Control::set_strike_through(bool s) {
  if (strike_ == s) return;
  strike_ = s;
  touch();
}

// A group is the option buttons sharing one parent. Those switched off get a new revision, but
// their on_click does not run.
void Control::clear_group() {
  for (Control* c : window_.controls()) {
    if (c != this && c->kind_ == Kind::OptionButton && c->parent_ == parent_ && c->checked_) {
      c->checked_ = false;
      c->touch();
    }
  }
}

// Siblings are cleared before on_click, so the handler sees a single choice. Unlike click(),
// selecting a checked button does nothing.
void Control::select() {
  if (checked_) return;
  checked_ = true;
  clear_group();
  touch();
  run(on_click);
}

void Control::set_checked(bool c) {
  if (kind_ == Kind::OptionButton) {
    if (c) return select();
    if (!checked_) return;
    // Unchecking an option button directly leaves its group without a choice and runs no handler.
    checked_ = false;
    touch();
    return;
  }
  if (checked_ == c) return;
  checked_ = c;
  touch();
  if (kind_ == Kind::CheckBox) run(on_click);
}

void Control::set_value(int v) {
  v = std::clamp(v, min_, max_);
  if (value_ == v) return;
  value_ = v;
  fvalue_ = v;
  touch();
  run(on_change);
}

// Keeps the fraction and sets value_ to the truncated number, 2.7 giving 2; there is no clamping
// and no on_change, unlike set_value.
void Control::set_fvalue(double v) {
  if (fvalue_ == v) return;
  fvalue_ = v;
  value_ = static_cast<int>(v);
  touch();
}

// lo must not exceed hi, because set_value hands both to std::clamp.
void Control::set_range(int lo, int hi) {
  if (min_ == lo && max_ == hi) return;
  min_ = lo;
  max_ = hi;
  touch();
}

void Control::set_items(std::vector<std::string> items) {
  items_ = std::move(items);
  list_index_ = -1;
  touch();
}

void Control::add_item(std::string item) {
  items_.push_back(std::move(item));
  touch();
}

void Control::clear_items() {
  if (items_.empty() && list_index_ < 0) return;
  items_.clear();
  list_index_ = -1;
  touch();
}

// An index outside the list becomes -1, no selection. on_click runs for that change too, while the
// text copied for a combo box does not run on_change.
void Control::set_list_index(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) i = -1;
  if (list_index_ == i) return;
  list_index_ = i;
  if (i >= 0 && kind_ == Kind::ComboBox) text_ = items_[static_cast<std::size_t>(i)];
  touch();
  run(on_click);
}

void Control::add_point(double y) {
  points_.push_back(y);
  touch();
}

void Control::clear_points() {
  if (points_.empty() && next_point_ == 0) return;
  points_.clear();
  next_point_ = 0;
  touch();
}

void Control::set_point_count(int n) {
  n = std::max(n, 1);
  if (point_count_ == n) return;
  point_count_ = n;
  const auto span = static_cast<std::size_t>(n);
  // Shrinking keeps the points at the front of the buffer, and a write position beyond the new
  // span returns to 0.
  if (points_.size() > span) points_.resize(span);
  if (next_point_ >= span) next_point_ = 0;
  touch();
}

// Overwrites in a ring once a point count is set: with 3, the fourth point replaces the first.
// Without a count the position never wraps. add_point appends without moving this position.
void Control::plot_point(double y) {
  if (next_point_ < points_.size())
    points_[next_point_] = y;
  else
    points_.push_back(y);
  ++next_point_;
  if (point_count_ > 0 && next_point_ >= static_cast<std::size_t>(point_count_)) next_point_ = 0;
  touch();
}

void Control::request_copy() {
  // A counter rather than a flag keeps two requests in a row distinguishable.
  ++copy_requests_;
  touch();
}

void Control::set_interval_ms(int ms) {
  if (interval_ms_ == ms) return;
  interval_ms_ = ms;
  // A new interval starts counting afresh, as a running timer would.
  if (enabled_) ++starts_;
  touch();
}

// A click on an option button already checked still runs on_click, though nothing changes.
void Control::click() {
  if (kind_ == Kind::OptionButton) {
    if (!checked_) {
      checked_ = true;
      clear_group();
      touch();
    }
    run(on_click);
    return;
  }
  if (kind_ == Kind::CheckBox) {
    checked_ = !checked_;
    touch();
  }
  run(on_click);
}

void Control::double_click() { run(on_double_click); }

void Control::mouse_move() {
  if (!help.empty() && window_.help_sink) window_.help_sink(help);
  run(on_mouse_move);
}

void Control::mouse_down() { run(on_mouse_down); }
void Control::mouse_up() { run(on_mouse_up); }
void Control::lost_focus() { run(on_lost_focus); }
void Control::got_focus() { run(on_got_focus); }
void Control::tick() { run(on_tick); }
void Control::change() { run(on_change); }

}  // namespace kestrel::ui
