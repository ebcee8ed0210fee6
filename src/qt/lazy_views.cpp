#include "qt/lazy_views.hpp"

namespace kestrel::qt {

LazyViews::LazyViews(std::vector<ui::Window*> windows, Dispatcher& dispatcher,
                     const ui::Window& main)
    : dispatcher_(dispatcher), main_(main), windows_(std::move(windows)), views_(windows_.size()) {
  // The main window's view first: the others are made as its own windows.
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i] == &main_) make(i);
  make_needed();
  dispatcher_.before_sync = [this, earlier = std::move(dispatcher_.before_sync)] {
    if (earlier) earlier();
    make_needed();
  };
}

void LazyViews::make(std::size_t i) {
  if (views_[i]) return;
  const View* main = windows_[i] == &main_ ? nullptr : dispatcher_.view_of(main_);
  views_[i] = std::make_unique<View>(*windows_[i], dispatcher_, main ? main->top() : nullptr);
}

void LazyViews::make_needed() {
  // Timer windows need no test here, as the constructor made their views.
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i]->visible()) make(i);
}

}  // namespace kestrel::qt
