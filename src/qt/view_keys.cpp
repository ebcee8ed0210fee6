// The keyboard and the wheel on a window, as desktop programs take them. The
// documented captions carry no access letter for the menus, so F10, and Alt
// pressed and let go alone, open the menu bar at its first menu. An option
// group is one Tab stop (its selected button) and the arrow keys select within
// it; a tuning bar steps by one per arrow key and by ten per Page Up or Down,
// and the wheel turned up tunes it up, one step per notch; a spin button's
// arrows are clicked with the arrow keys; a panel used as a button is pressed
// while the space bar is held, as while the mouse button is. Escape presses a
// window's Cancel, or closes a selection window that has none.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>
#include <QWheelEvent>

#include "qt/view.hpp"

namespace kestrel::qt {

using ui::Kind;

namespace {

// Alt pressed and let go with nothing between, in one window: the desktop's
// way into the menu bar. Watches the whole application, since the keys go to
// whichever widget has the focus.
class AltTap : public QObject {
 public:
  AltTap(QWidget* window, std::function<void()> on_tap)
      : window_(window), on_tap_(std::move(on_tap)) {
    qApp->installEventFilter(this);
  }
  ~AltTap() override { qApp->removeEventFilter(this); }
  AltTap(const AltTap&) = delete;
  AltTap& operator=(const AltTap&) = delete;

  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    // A key that makes a shortcut (Alt with an access letter) comes only as
    // the shortcut's override, never as a key press.
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride &&
        t != QEvent::MouseButtonPress)
      return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != window_) return false;
    if (t == QEvent::MouseButtonPress) {
      armed_ = false;
      return false;
    }
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool alt = k->key() == Qt::Key_Alt && !k->isAutoRepeat();
    if (t == QEvent::ShortcutOverride) {
      if (k->key() != Qt::Key_Alt) armed_ = false;
    } else if (t == QEvent::KeyPress) {
      if (!k->isAutoRepeat()) armed_ = alt;
    } else if (alt && armed_) {
      armed_ = false;
      on_tap_();
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> on_tap_;
  bool armed_ = false;
};

bool takes_input(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

}  // namespace

void View::build_keys() {
  if (!window_.menus().empty()) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), top_);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] { open_menu_bar(); });
    alt_tap_ = std::make_unique<AltTap>(top_, [this] { open_menu_bar(); });
  }
  if (window_.closes_on_escape || window_.cancel_button) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), top_);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { escape_pressed(); });
  }
}

// As the window's Cancel where it has one, else as its title bar's close: the
// window goes and nothing is applied.
void View::escape_pressed() {
  if (!window_.enabled()) return;
  ui::Control* cancel = window_.cancel_button;
  if (!cancel) return dispatcher_.run([this] { window_.close(); });
  const Item* it = item_of(*cancel);
  if (it && it->w && takes_input(it->w))
    dispatcher_.run_for(*cancel, [cancel] { cancel->click(); });
}

void View::open_menu_bar() {
  if (!top_->isEnabled()) return;
  QMenuBar* bar = top_->menuBar();
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->isEnabled()) return bar->setActiveAction(a);
}

// The group's selected button is its Tab stop, or its first that takes input
// when none is selected; the others take the focus only from the mouse or the
// arrow keys.
void View::keep_one_tab_stop(const ui::Control* group) {
  auto found = groups_.find(group);
  if (found == groups_.end()) return;
  QWidget* stop = nullptr;
  for (std::size_t idx : found->second) {
    const Item& it = items_[idx];
    if (!it.w || !it.c->visible() || !it.c->enabled()) continue;
    if (!stop || it.c->checked()) stop = it.w;
    if (it.c->checked()) break;
  }
  for (std::size_t idx : found->second)
    if (QWidget* w = items_[idx].w) w->setFocusPolicy(w == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool View::key_event(Item& it, QEvent* e) {
  const auto* k = static_cast<QKeyEvent*>(e);
  if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
  switch (it.c->kind()) {
    case Kind::OptionButton:
      return e->type() == QEvent::KeyPress && option_key(it, k->key());
    case Kind::ScrollBar:
      return e->type() == QEvent::KeyPress && scroll_key(it, k->key());
    case Kind::SpinButton:
      return e->type() == QEvent::KeyPress && spin_key(it, k->key());
    case Kind::Panel:
      return panel_key(it, e);
    default:
      return false;
  }
}

// Up and Left select the group's previous button that takes input, Down and
// Right the next, round from the last to the first; the selection runs the
// button's own click, as a click of the mouse does.
bool View::option_key(Item& it, int key) {
  int step = 0;
  if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
  if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
  if (step == 0) return false;
  const std::vector<std::size_t>& group = groups_.at(it.c->parent());
  const auto n = static_cast<int>(group.size());
  const auto at =
      static_cast<int>(std::find(group.begin(), group.end(), index_.at(it.c)) - group.begin());
  for (int i = 1; i < n; ++i) {
    Item& next = items_[group[static_cast<std::size_t>(((at + step * i) % n + n) % n)]];
    if (!next.w || !takes_input(next.w)) continue;
    next.w->setFocus(Qt::OtherFocusReason);
    ui::Control* c = next.c;
    dispatcher_.run_for(*c, [c] { c->click(); });
    return true;
  }
  return true;
}

bool View::scroll_key(Item& it, int key) {
  int step = 0;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      step = -1;
      break;
    case Qt::Key_Right:
    case Qt::Key_Up:
      step = 1;
      break;
    case Qt::Key_PageUp:
      step = 10;
      break;
    case Qt::Key_PageDown:
      step = -10;
      break;
    default:
      return false;
  }
  ui::Control* c = it.c;
  dispatcher_.run_for(*c, [c, step] { c->set_value(c->value() + step); });
  return true;
}

// Up and Right are the upper (or right) arrow, Down and Left the other: each
// key is a click on its arrow, as the mouse gives.
bool View::spin_key(Item& it, int key) {
  auto* spin = static_cast<SpinArrows*>(it.w);
  QToolButton* arrow = nullptr;
  if (key == Qt::Key_Up || key == Qt::Key_Right) arrow = spin->up();
  if (key == Qt::Key_Down || key == Qt::Key_Left) arrow = spin->down();
  if (!arrow) return false;
  arrow->click();
  return true;
}

// The wheel turned up (away from the operator) moves the bar up, one step a
// notch; a fine wheel's small turns add up to notches.
bool View::wheel_event(Item& it, QEvent* e) {
  if (it.c->kind() != Kind::ScrollBar) return false;
  if (!it.w->isEnabled()) return true;
  const auto* wheel = static_cast<QWheelEvent*>(e);
  it.wheel_rest += wheel->angleDelta().y();
  const int notches = it.wheel_rest / QWheelEvent::DefaultDeltasPerStep;
  it.wheel_rest -= notches * QWheelEvent::DefaultDeltasPerStep;
  if (notches != 0) {
    ui::Control* c = it.c;
    dispatcher_.run_for(*c, [c, notches] { c->set_value(c->value() + notches); });
  }
  return true;
}

// Space pressed is the mouse button down on the panel, let go it is the button
// up and a click; Enter is both at once.
bool View::panel_key(Item& it, QEvent* e) {
  auto* panel = dynamic_cast<PanelLabel*>(it.w);
  if (!panel || panel->focusPolicy() == Qt::NoFocus) return false;
  const auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (k->key() != Qt::Key_Space && !enter) return false;
  if (k->isAutoRepeat()) return true;
  ui::Control* c = it.c;
  if (e->type() == QEvent::KeyPress) {
    if (!it.w->isEnabled()) return true;
    it.key_held = true;
    panel->set_pressed(true);
    dispatcher_.run([c] { c->mouse_down(); });
    if (!enter) return true;
  } else if (enter || !it.key_held) {
    return true;
  }
  release_held_panel(it);
  dispatcher_.run_for(*c, [c] { c->click(); });
  return true;
}

// A panel held with the space bar is let go when the focus leaves it, so a
// keyed transmitter never stays keyed behind the operator's back.
void View::release_held_panel(Item& it) {
  if (!it.key_held) return;
  it.key_held = false;
  if (auto* panel = dynamic_cast<PanelLabel*>(it.w)) panel->set_pressed(false);
  ui::Control* c = it.c;
  dispatcher_.run([c] { c->mouse_up(); });
}

}  // namespace kestrel::qt
