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

LazyViews::LazyViews(std::vector<ui::Window*> windows, Dispatcher& dispatcher)
    : dispatcher_(dispatcher), windows_(std::move(windows)), views_(windows_.size()) {
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i]->visible() || runs_timers(*windows_[i])) of(*windows_[i]);
  dispatcher_.before_sync = [this] { make_needed(); };
}

View& LazyViews::of(ui::Window& w) {
  const auto at = static_cast<std::size_t>(
      std::find(windows_.begin(), windows_.end(), &w) - windows_.begin());
  if (!views_[at]) views_[at] = std::make_unique<View>(w, dispatcher_);
  return *views_[at];
}

void LazyViews::make_needed() {
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (!views_[i] && windows_[i]->visible()) of(*windows_[i]);
}

}  // namespace kestrel::qt
