// One view per window, each made only when it is first needed: at once for the
// main window and a window that is up, the others the first time the model
// shows them. Most windows are set-up dialogs an operator may never open, and
// building their widgets would only hold up the main window's first
// appearance; their timers run without them (ModelTimers).
#pragma once

#include <memory>
#include <vector>

#include "qt/view.hpp"

namespace kestrel::qt {

class LazyViews {
 public:
  // Takes the dispatcher's before_sync, calling the one it replaces first.
  // Every window but `main` belongs to `main`: it opens over it, centred.
  LazyViews(std::vector<ui::Window*> windows, Dispatcher& dispatcher, const ui::Window& main);
  LazyViews(const LazyViews&) = delete;
  LazyViews& operator=(const LazyViews&) = delete;

 private:
  // The view of window i, made now if it is not yet.
  void make(std::size_t i);
  void make_needed();

  Dispatcher& dispatcher_;
  const ui::Window& main_;
  std::vector<ui::Window*> windows_;
  std::vector<std::unique_ptr<View>> views_;  // in the order of windows_, null until made
};

}  // namespace kestrel::qt
