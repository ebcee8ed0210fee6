#include "qt/lazy_views.hpp"

#include <algorithm>

namespace kestrel::qt {

namespace {

bool runs_timers(const ui::Window& w) {
  const auto& controls = w.controls();
  return std::any_of(controls.begin(), controls.end(),
                     [](const ui::Control* c) { return c->kind() == ui::Kind::Timer; });
}

}  // namespace

LazyViews::LazyViews(std::vector<ui::Window*> windows, Dispatcher& dispatcher,
                     const ui::Window& main)
    : dispatcher_(dispatcher), main_(main), windows_(std::move(windows)), views_(windows_.size()) {
  // The main window's view first: the others are made as its own windows.
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i] == &main_) make(i);
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i]->visible() || runs_timers(*windows_[i])) make(i);
  dispatcher_.before_sync = [this] { make_needed(); };
}

void LazyViews::make(std::size_t i) {
  if (views_[i]) return;
  const View* main = windows_[i] == &main_ ? nullptr : dispatcher_.view_of(main_);
  views_[i] = std::make_unique<View>(*windows_[i], dispatcher_, main ? main->top() : nullptr);
}

void LazyViews::make_needed() {
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i]->visible()) make(i);
}

}  // namespace kestrel::qt
