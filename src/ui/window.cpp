#include "ui/window.hpp"

namespace kestrel::ui {

Window::Window(std::string name, std::string caption, Twips size)
    : name_(std::move(name)), caption_(std::move(caption)), size_(size) {}

void Window::set_caption(std::string c) {
  if (caption_ == c) return;
  caption_ = std::move(c);
  touch();
}

void Window::show() {
  if (visible_) return;
  visible_ = true;
  touch();
  // Called last, so a handler that calls show() again returns at once.
  if (on_show) on_show();
}

void Window::bring_forward() {
  show();
  ++forward_requests_;
  touch();
}

void Window::hide() {
  if (!visible_) return;
  visible_ = false;
  touch();
  if (on_hide) on_hide();
}

void Window::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  touch();
}

void Window::close() {
  // A handler replaces the default: the window stays visible unless the handler hides it.
  if (on_close) {
    on_close();
    return;
  }
  hide();
}

void Window::add(Control* c) {
  controls_.push_back(c);
  // A repeated key makes find() return the newer control, while controls_ keeps both.
  by_key_[c->key()] = c;
}

Control* Window::find(std::string_view key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() ? nullptr : it->second;
}

std::vector<Control*> Window::children_of(const Control* parent) const {
  std::vector<Control*> out;
  for (Control* c : controls_)
    if (c->parent() == parent) out.push_back(c);
  return out;
}

std::vector<Control*> Window::menus() const {
  std::vector<Control*> out;
  // Submenus are skipped here; children_of() reaches them.
  for (Control* c : controls_)
    if (c->kind() == Kind::Menu && c->parent() == nullptr) out.push_back(c);
  return out;
}

void Window::mouse_move() {
  if (on_mouse_move) on_mouse_move();
}

void Window::double_click() {
  if (on_double_click) on_double_click();
}

void Window::key_press(char c) {
  if (on_key_press) on_key_press(c);
}

void Window::lost_focus() {
  if (on_lost_focus) on_lost_focus();
}

void Window::resize(int width, int height) {
  if (on_resize) on_resize(width, height);
}

}  // namespace kestrel::ui
