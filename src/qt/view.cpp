#include "qt/view.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <exception>

#include "qt/look.hpp"
#include "qt/placement.hpp"

namespace kestrel::qt {

using ui::Kind;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool starts_with(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Menus become actions and timers become ControlTimers in View::build(); a Component gets no Qt
// object at all.
bool has_widget(Kind k) { return k != Kind::Menu && k != Kind::Timer && k != Kind::Component; }

bool is_container(Kind k) { return k == Kind::Frame || k == Kind::Picture; }

// The status line and what sits in it are laid out by the status bar, not placed.
bool in_status_line(const ui::Control& c) {
  return c.kind() == Kind::StatusLine || (c.parent() && c.parent()->kind() == Kind::StatusLine);
}

// A list named as a text box is a text surface that only grows: the error window.
bool is_text_list(const ui::Control& c) {
  return c.kind() == Kind::ListBox && starts_with(c.name(), "txt_");
}

// Panels named as buttons are raised; display panels are sunk into the window.
PanelLabel::Look panel_look(const ui::Control& c) {
  if (c.kind() == Kind::Label) return PanelLabel::Look::Flat;
  if (starts_with(c.name(), "cmd_") || starts_with(c.name(), "panel_"))
    return PanelLabel::Look::Raised;
  return PanelLabel::Look::Sunken;
}

// Kinds whose widgets have no click of their own: a press and release inside is one.
bool synthesises_click(Kind k) {
  return k == Kind::Panel || k == Kind::Label || k == Kind::Picture || k == Kind::Gauge ||
         k == Kind::Graph || k == Kind::Frame;
}

// Backgrounds apply in every state; text colours only to enabled controls, so a
// disabled control still reads as disabled whatever its colour.
void set_back(QWidget* w, QPalette::ColorRole role, ui::Rgb c) {
  QPalette p = w->palette();
  p.setColor(role, to_qcolor(c, QApplication::palette().color(role)));
  w->setPalette(p);
}

void set_fore(QWidget* w, QPalette::ColorRole role, ui::Rgb c) {
  QPalette p = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive})
    p.setColor(group, role, to_qcolor(c, QApplication::palette().color(group, role)));
  w->setPalette(p);
}

void set_colours(QWidget* w, QPalette::ColorRole back, QPalette::ColorRole fore,
                 const ui::Control& c) {
  set_back(w, back, c.back_colour());
  set_fore(w, fore, c.fore_colour());
}

const QColor gauge_bar_default(0, 0, 128);

QStringList to_list(const std::vector<std::string>& items) {
  QStringList list;
  for (const auto& s : items) list << qs(s);
  return list;
}

// The character a key press types, as the model's windows take keys: 13 for
// Enter, nothing for a key that types no single plain character.
char key_char(const QKeyEvent& e) {
  if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return 13;
  const QString t = e.text();
  // Only printable ASCII, 32 to 126, passes: "a" is taken, while Escape, "é" and an arrow key give
  // 0.
  if (t.size() != 1 || t[0].unicode() < 32 || t[0].unicode() > 126) return 0;
  return static_cast<char>(t[0].unicode());
}

void draw_scale(ScaleFrame* f, const ui::Control& c) {
  f->set_colours(to_qcolor(c.fore_colour(), gauge_bar_default),
                 to_qcolor(c.back_colour(), QApplication::palette().color(QPalette::Base)));
}

}  // namespace

// --- Dispatcher ----------------------------------------------------------------

Dispatcher::Dispatcher() {
  frame_sync_.setSingleShot(true);
  QObject::connect(&frame_sync_, &QTimer::timeout, [this] { sync_all(); });
}

void Dispatcher::call_model(const std::function<void()>& call) {
  if (!call) return;
  // Qt does not support exceptions unwinding through its event loop, so they end here. The callers
  // carry on with the redraw, which shows whatever the model did before it failed.
  try {
    call();
  } catch (const std::exception& e) {
    if (on_fault) on_fault(e.what());
  } catch (...) {
    if (on_fault) on_fault("unknown fault");
  }
}

void Dispatcher::keep_routes() {
  for (auto& keep : routes_) keep();
}

void Dispatcher::run(const std::function<void()>& call) {
  call_model(call);
  keep_routes();
  const int in_frame =
      since_sync_.isValid() ? static_cast<int>(since_sync_.elapsed()) : draw_frame_ms;
  if (!sync_once_a_frame || (in_frame >= draw_frame_ms && !frame_sync_.isActive()))
    sync_all();
  else if (!frame_sync_.isActive())
    frame_sync_.start(draw_frame_ms - in_frame);
  if (after_event) after_event();
}

void Dispatcher::run_for(const ui::Control& touched, const std::function<void()>& call) {
  call_model(call);
  keep_routes();
  sync_all();
  // Qt has already changed the touched widget by itself. If the model refused the change its
  // revision may be the same, and sync_all() would skip it: a check box the model left off would
  // stay ticked. Drawing it regardless puts the model's value back.
  if (View* v = view_of(touched.window())) v->redraw(touched);
  if (after_event) after_event();
}

void Dispatcher::sync_all() {
  frame_sync_.stop();
  since_sync_.start();
  if (before_sync) before_sync();
  for (View* v : views_) v->sync();
}

void Dispatcher::attach(View& v) { views_.push_back(&v); }

// views_ holds bare pointers, so a view must leave the list before it is gone.
void Dispatcher::detach(View& v) { std::erase(views_, &v); }

View* Dispatcher::view_of(const ui::Window& w) const {
  for (View* v : views_)
    if (&v->window() == &w) return v;
  return nullptr;
}

// --- View ------------------------------------------------------------------------

View::View(ui::Window& window, Dispatcher& dispatcher, QWidget* owner)
    : window_(window), dispatcher_(dispatcher), owner_(owner) {
  top_ = new WindowWidget;
  if (owner) top_->setParent(owner, Qt::Window);
  top_->setObjectName(qs(window_.name()));
  client_ = new QWidget(top_);
  client_->setObjectName(qs(window_.name() + ".client"));
  client_->setMouseTracking(true);
  client_->setAttribute(Qt::WA_NoMousePropagation);
  client_->installEventFilter(this);
  top_->installEventFilter(this);
  top_->setCentralWidget(client_);
  top_->on_close = [this] { dispatcher_.run([this] { window_.close(); }); };
  resizable_ = static_cast<bool>(window_.on_resize);
  build();
  build_keys();
  for (Item& it : items_) draw(it);
  size_client();
  draw_window();
  dispatcher_.attach(*this);
}

View::~View() {
  dispatcher_.detach(*this);
  // The windows this one owns belong to their own views, which delete them.
  for (QWidget* owned : top_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (owned->isWindow()) owned->setParent(nullptr);
  for (auto& [w, idx] : by_widget_) w->removeEventFilter(this);
  client_->removeEventFilter(this);
  top_->removeEventFilter(this);
  delete top_;
}

void View::build() {
  const auto& controls = window_.controls();
  items_.reserve(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    Item it;
    it.c = controls[i];
    items_.push_back(std::move(it));
    index_[controls[i]] = i;
  }
  for (ui::Control* c : controls) {
    if (c->kind() == Kind::OptionButton) groups_[c->parent()].push_back(index_.at(c));
    if (has_widget(c->kind())) ensure_widget(*c);
  }
  for (ui::Control* m : window_.menus()) build_menu(*m, nullptr);
}

View::Item& View::ensure_widget(ui::Control& c) {
  const std::size_t idx = index_.at(&c);
  if (items_[idx].w) return items_[idx];
  QWidget* parent = client_;
  if (ui::Control* p = c.parent();
      p && has_widget(p->kind()) && (is_container(p->kind()) || p->kind() == Kind::StatusLine))
    parent = ensure_widget(*p).w;
  QWidget* w = make_widget(c, parent);
  w->setObjectName(qs(c.key()));
  Item& it = items_[idx];
  it.w = w;
  it.laid_out = in_status_line(c);
  if (c.parent() && c.parent()->kind() == Kind::StatusLine) put_in_status_line(c, w);
  it.fill = !it.laid_out && c.place.width == 0 && c.place.height == 0 && parent == client_;
  adopt(w, idx);
  // Widgets built inside the control's own widget (a combo box's edit line, a
  // text surface's viewport) belong to the same control.
  for (QWidget* inner : w->findChildren<QWidget*>()) adopt(inner, idx);
  connect_widget(it);
  return it;
}

// The first control of the status line takes the room the others leave; the
// others keep to the right, in order.
void View::put_in_status_line(const ui::Control& c, QWidget* w) {
  auto* bar = top_->statusBar();
  if (auto* label = dynamic_cast<PanelLabel*>(w)) {
    label->set_elided(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (window_.children_of(c.parent()).front() != &c) return bar->addPermanentWidget(w);
  // However long the notice, the window keeps its size: it is cut short, and
  // its whole text is under the pointer and on the error window.
  w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
  bar->addWidget(w, 1);
}

QWidget* View::make_widget(ui::Control& c, QWidget* parent) {
  switch (c.kind()) {
    case Kind::StatusLine: {
      QStatusBar* bar = top_->statusBar();
      bar->setSizeGripEnabled(false);
      return bar;
    }
    case Kind::Frame:
      return new FrameBox(parent);
    case Kind::Panel:
    case Kind::Label:
    case Kind::Picture: {
      auto* p = new PanelLabel(panel_look(c), parent);
      p->setAutoFillBackground(c.kind() != Kind::Label);
      // A panel used as a button is a Tab stop, pressed with the space bar.
      if (c.kind() == Kind::Panel && p->look() == PanelLabel::Look::Raised)
        p->setFocusPolicy(Qt::StrongFocus);
      return p;
    }
    case Kind::CommandButton:
      return new QPushButton(parent);
    case Kind::OptionButton:
    case Kind::CheckBox: {
      QAbstractButton* b = c.kind() == Kind::OptionButton
                               ? static_cast<QAbstractButton*>(new OptionButton(parent))
                               : new CheckButton(parent);
      // Qt fills a button from its button colour; these boxes wear the back
      // colour the window gives them, as a panel does.
      b->setBackgroundRole(QPalette::Window);
      return b;
    }
    case Kind::TextBox:
      return new QLineEdit(parent);
    case Kind::ScrollBar: {
      auto* s = new QScrollBar(Qt::Horizontal, parent);
      // Like the radio program's bars: a change is reported when the thumb is let
      // go, not for every pixel of a drag.
      s->setTracking(false);
      s->setSingleStep(1);
      s->setPageStep(1);
      // A tuning bar takes the focus, and then the arrow keys tune it.
      s->setFocusPolicy(Qt::StrongFocus);
      return s;
    }
    case Kind::ComboBox: {
      auto* cb = new QComboBox(parent);
      cb->setEditable(true);
      cb->setInsertPolicy(QComboBox::NoInsert);
      return cb;
    }
    case Kind::ListBox: {
      if (is_text_list(c)) {
        auto* t = new QPlainTextEdit(parent);
        t->setReadOnly(true);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setMaximumBlockCount(0);
        return t;
      }
      return new QListWidget(parent);
    }
    case Kind::SpinButton: {
      // A Tab stop, and then the arrow keys click its arrows.
      auto* s = new SpinArrows(parent);
      s->setFocusPolicy(Qt::StrongFocus);
      return s;
    }
    case Kind::Gauge:
      return new GaugeWidget(parent);
    case Kind::Graph:
      return new GraphWidget(parent);
    case Kind::Menu:
    case Kind::Timer:
    case Kind::Component:
      break;
  }
  return new QWidget(parent);
}

void View::adopt(QWidget* w, std::size_t idx) {
  w->setMouseTracking(true);
  // A control's mouse events are its own: they never reach the frame around it.
  w->setAttribute(Qt::WA_NoMousePropagation);
  w->installEventFilter(this);
  by_widget_[w] = idx;
}

void View::connect_widget(Item& it) {
  ui::Control* c = it.c;
  // Copied into every connection below. It holds the control by pointer, so the model's controls
  // must outlive the widgets.
  auto operator_event = [this, c](std::function<void()> call) { dispatcher_.run_for(*c, call); };
  switch (c->kind()) {
    case Kind::CommandButton:
    case Kind::OptionButton:
    case Kind::CheckBox:
      // setChecked() does not emit clicked(), just as setText() does not emit textEdited().
      // valueChanged() and currentRowChanged() further down do fire for changes made in code, and
      // there the signal blocker in draw_widget() keeps a redraw from looking like the operator.
      connect(static_cast<QAbstractButton*>(it.w), &QAbstractButton::clicked, this,
              [operator_event, c] { operator_event([c] { c->click(); }); });
      break;
    case Kind::TextBox:
      connect(static_cast<QLineEdit*>(it.w), &QLineEdit::textEdited, this,
              [operator_event, c](const QString& t) {
                operator_event([c, t] { c->type_text(t.toStdString()); });
              });
      break;
    case Kind::ScrollBar:
      connect(static_cast<QScrollBar*>(it.w), &QScrollBar::valueChanged, this,
              [operator_event, c](int v) { operator_event([c, v] { c->set_value(v); }); });
      break;
    case Kind::ComboBox: {
      auto* cb = static_cast<QComboBox*>(it.w);
      connect(cb, &QComboBox::activated, this,
              [operator_event, c](int i) { operator_event([c, i] { c->set_list_index(i); }); });
      connect(cb->lineEdit(), &QLineEdit::textEdited, this, [operator_event, c](const QString& t) {
        operator_event([c, t] { c->type_text(t.toStdString()); });
      });
      break;
    }
    case Kind::ListBox:
      // The cast is null for a text list, which has no rows to choose and therefore no connection.
      if (auto* lw = qobject_cast<QListWidget*>(it.w))
        connect(lw, &QListWidget::currentRowChanged, this,
                [operator_event, c](int i) { operator_event([c, i] { c->set_list_index(i); }); });
      break;
    case Kind::SpinButton: {
      // One step up or down; the model's change action wraps the value where
      // the control's positions wrap.
      auto* s = static_cast<SpinArrows*>(it.w);
      s->on_up = [operator_event, c] { operator_event([c] { c->set_value(c->value() + 1); }); };
      s->on_down = [operator_event, c] { operator_event([c] { c->set_value(c->value() - 1); }); };
      break;
    }
    default:
      break;
  }
}

// Without `into` the entry goes on the menu bar. An entry with children becomes a submenu and
// recurses; one without becomes a plain action.
void View::build_menu(ui::Control& m, QMenu* into) {
  Item& it = items_[index_.at(&m)];
  const auto items = window_.children_of(&m);
  ui::Control* c = &m;
  if (!items.empty()) {
    QMenu* sub = into ? into->addMenu(qs(m.caption())) : top_->menuBar()->addMenu(qs(m.caption()));
    sub->setObjectName(qs(m.key()));
    it.m = sub;
    // A submenu is drawn through its action, so draw_menu() can treat both sorts of entry alike.
    it.a = sub->menuAction();
    // A menu is "clicked" when it opens, so its items can be brought up to date.
    connect(sub, &QMenu::aboutToShow, this,
            [this, c] { dispatcher_.run_for(*c, [c] { c->click(); }); });
    for (ui::Control* child : items) build_menu(*child, sub);
  } else {
    it.a = into ? into->addAction(qs(m.caption())) : top_->menuBar()->addAction(qs(m.caption()));
    connect(it.a, &QAction::triggered, this,
            [this, c] { dispatcher_.run_for(*c, [c] { c->click(); }); });
  }
  it.a->setObjectName(qs(m.key()));
}

void View::draw(Item& it) {
  it.seen = it.c->revision();
  ++it.draws;
  if (it.w)
    draw_widget(it);
  else if (it.a)
    draw_menu(it);
}

// A panel used as a button shows its access letter underlined; a label draws
// no key of its own, so the letter is given one here, and Alt with it clicks
// the panel as the mouse does (while it is there and enabled).
void View::panel_access_key(Item& it, const QString& caption) {
  // The shortcut is a direct child of the panel, which is how it is found again. "&Send" gives
  // Alt+S; a caption without a marked letter gives an empty sequence and removes the shortcut.
  auto* key = it.w->findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly);
  const QKeySequence seq = QKeySequence::mnemonic(caption);
  if (seq.isEmpty()) {
    delete key;
    return;
  }
  // An existing shortcut only gets the new key; connecting again would click the panel twice for
  // one press.
  if (!key) {
    key = new QShortcut(it.w);
    key->setContext(Qt::WindowShortcut);
    ui::Control* c = it.c;
    QWidget* w = it.w;
    QObject::connect(key, &QShortcut::activated, w, [this, c, w] {
      // isVisible() is also false when a frame around the panel is hidden.
      if (!c->enabled() || !w->isVisible()) return;
      dispatcher_.run_for(*c, [c] { c->click(); });
    });
  }
  key->setKey(seq);
}

void View::draw_widget(Item& it) {
  const ui::Control& c = *it.c;
  QWidget* w = it.w;
  const QSignalBlocker block(w);
  place_widget(it);
  w->setEnabled(c.enabled());
  const QString text = qs(c.text());
  switch (c.kind()) {
    case Kind::Frame: {
      auto* g = static_cast<QGroupBox*>(w);
      g->setTitle(text);
      g->setAutoFillBackground(c.back_colour() != ui::colour::none);
      set_colours(g, QPalette::Window, QPalette::WindowText, c);
      break;
    }
    case Kind::Panel:
    case Kind::Label:
    case Kind::Picture: {
      auto* p = static_cast<PanelLabel*>(w);
      if (p->text() != text) {
        p->setText(text);
        if (c.kind() == Kind::Panel) panel_access_key(it, text);
      }
      if (c.kind() == Kind::Label) p->setAutoFillBackground(c.back_colour() != ui::colour::none);
      if (it.laid_out) p->setToolTip(text);
      set_colours(p, QPalette::Window, QPalette::WindowText, c);
      break;
    }
    case Kind::CommandButton: {
      auto* b = static_cast<QPushButton*>(w);
      b->setText(text);
      set_colours(b, QPalette::Button, QPalette::ButtonText, c);
      break;
    }
    case Kind::OptionButton:
    case Kind::CheckBox: {
      auto* b = static_cast<QAbstractButton*>(w);
      b->setText(text);
      b->setCheckable(true);
      b->setChecked(c.checked());
      b->setAutoFillBackground(c.back_colour() != ui::colour::none);
      set_colours(b, QPalette::Window, QPalette::WindowText, c);
      break;
    }
    case Kind::TextBox: {
      auto* e = static_cast<QLineEdit*>(w);
      if (e->text() != text) e->setText(text);
      set_colours(e, QPalette::Base, QPalette::Text, c);
      break;
    }
    case Kind::ScrollBar: {
      auto* s = static_cast<QScrollBar*>(w);
      s->setRange(c.min(), c.max());
      s->setValue(c.value());
      break;
    }
    case Kind::ComboBox: {
      auto* cb = static_cast<QComboBox*>(w);
      const QSignalBlocker block_edit(cb->lineEdit());
      const QStringList list = to_list(c.items());
      QStringList shown;
      for (int i = 0; i < cb->count(); ++i) shown << cb->itemText(i);
      if (list != shown) {
        cb->clear();
        cb->addItems(list);
      }
      cb->setCurrentIndex(c.list_index());
      if (cb->currentText() != text) cb->setEditText(text);
      set_colours(cb, QPalette::Base, QPalette::Text, c);
      break;
    }
    case Kind::ListBox: {
      if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        const auto& lines = c.items();
        const bool appended_only =
            lines.size() >= it.lines_shown &&
            (it.lines_shown == 0 || lines[it.lines_shown - 1] == it.last_line);
        if (!appended_only) {
          t->clear();
          it.lines_shown = 0;
        }
        for (std::size_t i = it.lines_shown; i < lines.size(); ++i)
          t->appendPlainText(qs(lines[i]));
        it.lines_shown = lines.size();
        it.last_line = lines.empty() ? std::string() : lines.back();
        set_colours(t, QPalette::Base, QPalette::Text, c);
        break;
      }
      auto* lw = static_cast<QListWidget*>(w);
      const QStringList list = to_list(c.items());
      QStringList shown;
      for (int i = 0; i < lw->count(); ++i) shown << lw->item(i)->text();
      if (list != shown) {
        lw->clear();
        lw->addItems(list);
      }
      lw->setCurrentRow(c.list_index());
      set_colours(lw, QPalette::Base, QPalette::Text, c);
      break;
    }
    case Kind::SpinButton:
      break;
    case Kind::Gauge: {
      auto* g = static_cast<GaugeWidget*>(w);
      g->set_reading(c.fvalue(), c.min(), c.max());
      draw_scale(g, c);
      break;
    }
    case Kind::Graph: {
      auto* g = static_cast<GraphWidget*>(w);
      g->set_trace(Trace{c.points(), c.min(), c.max(), c.point_count(), c.next_point(), text,
                         qs(c.axis_label), qs(c.time_axis_label), c.points_per_time_unit});
      draw_scale(g, c);
      break;
    }
    case Kind::StatusLine:
    case Kind::Menu:
    case Kind::Timer:
    case Kind::Component:
      break;
  }
  w->setVisible(c.visible());
  if (c.kind() == Kind::OptionButton) keep_one_tab_stop(c.parent());
  if (c.copy_requests() != it.copies) {
    it.copies = c.copy_requests();
    QGuiApplication::clipboard()->setPixmap(w->grab());
  }
}

void View::draw_menu(Item& it) {
  const ui::Control& c = *it.c;
  QAction* a = it.a;
  a->setText(qs(c.caption()));
  // A caption of a single dash is a dividing line.
  a->setSeparator(c.caption() == "-");
  a->setVisible(c.visible());
  a->setEnabled(c.enabled());
  // Only a checked item is checkable, so unchecked items show no empty box.
  a->setCheckable(c.checked());
  a->setChecked(c.checked());
  QFont f = a->font();
  f.setStrikeOut(c.strike_through());
  a->setFont(f);
}

void View::draw_window() {
  window_seen_ = window_.revision();
  window_drawn_ = true;
  top_->setWindowTitle(qs(window_.caption()));
  if (window_.back_colour() != ui::colour::none) {
    QPalette p = top_->palette();
    p.setColor(QPalette::Window, to_qcolor(window_.back_colour(), p.color(QPalette::Window)));
    top_->setPalette(p);
    top_->setAutoFillBackground(true);
  }
  // Out of use: on screen, greyed, menus and keys dead; the model's timers run on.
  top_->setEnabled(window_.enabled());
  if (window_.visible()) {
    if (!top_->isVisible()) {
      top_->show();
      top_->raise();
      if (!placed_) place_on_screen();
    }
    if (window_.forward_requests() != forwards_served_) {
      forwards_served_ = window_.forward_requests();
      top_->raise();
      top_->activateWindow();
    }
  } else {
    top_->hide();
  }
}

void View::size_client() {
  int right = 0, bottom = 0;
  bool fills = false;
  for (const Item& it : items_) {
    if (!it.w || it.c->parent()) continue;
    if (it.fill) {
      fills = true;
      continue;
    }
    right = std::max(right, it.c->place.left + it.c->place.width);
    bottom = std::max(bottom, it.c->place.top + it.c->place.height);
  }
  // The same margin on the right and at the bottom as the layout keeps on the
  // left; a window that places its own controls is as large as it says.
  const int margin = resizable_ ? 0 : 120;
  const ui::Twips size = window_.size();
  int w = std::max(to_px(size.width), right ? to_px(right + margin) : 0);
  int h = std::max(to_px(size.height), bottom ? to_px(bottom + margin) : 0);
  if (w <= 0) w = 320;
  if (h <= 0) h = 200;
  if (fills || resizable_) {
    client_->setMinimumSize(120, 80);
    const QWidget* bar = top_->menuWidget();  // only windows with menus have one
    top_->resize(w, h + (bar ? bar->sizeHint().height() : 0));
  } else {
    // The documented layout, drawn to scale: as laid out where the screen has
    // room, smaller where it has not, and as large as the operator makes it.
    scales_ = true;
    layout_px_ = QSize(w, h);
    desktop_bars_px_ = bars_height();
    client_->setMinimumSize(std::max(1, w / 4), std::max(1, h / 4));
    const QScreen* screen = top_->screen();
    fit_to(screen ? screen->availableGeometry().size()
                  : layout_px_ + QSize(0, desktop_bars_px_) + frame_size());
  }
  if (size.left || size.top) top_->move(to_px(size.left), to_px(size.top));
  fit_fills();
}

int View::bars_height() const {
  int bars = 0;
  if (const QWidget* menu = top_->menuWidget()) bars += menu->sizeHint().height();
  if (const QStatusBar* status = status_bar(); status && !status->isHidden())
    bars += status->sizeHint().height();
  return bars;
}

QStatusBar* View::status_bar() const {
  return top_->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QSize View::frame_size() const {
  return top_->isVisible() ? top_->frameGeometry().size() - top_->geometry().size() : QSize();
}

double View::bar_scale_for(QSize inner) const {
  // Where the layout must be drawn smaller, the menu bar and the status line
  // shrink with it, so the menus still fit across and the notice keeps its room.
  const double shrunk = scale_within(layout_px_ + QSize(0, desktop_bars_px_), inner);
  return std::min(1.0, shrunk);
}

void View::fit_to(QSize room) {
  const QSize inner = room - frame_size();
  set_bar_scale(bar_scale_for(inner));
  const int bars = bars_height();
  set_scale(std::min(1.0, scale_within(layout_px_, inner - QSize(0, bars))));
  top_->resize(QSize(static_cast<int>(std::lround(layout_px_.width() * scale_)),
                     static_cast<int>(std::lround(layout_px_.height() * scale_)) + bars));
}

void View::fit_within(const QRect& room) {
  if (!scales_) return;
  fit_to(room.size());
  top_->move(room.topLeft());
}

void View::set_scale(double scale) {
  if (std::abs(scale - scale_) < 0.001) return;
  scale_ = scale;
  for (Item& it : items_)
    if (it.w && !it.laid_out) place_widget(it);
}

void View::set_bar_scale(double scale) {
  if (std::abs(scale - bar_scale_) < 0.001) return;
  bar_scale_ = scale;
  if (QWidget* menu = top_->menuWidget()) menu->setFont(desktop_font_scaled(*menu, scale));
  if (QStatusBar* status = status_bar()) status->setFont(desktop_font_scaled(*status, scale));
  for (Item& it : items_)
    if (it.w && it.laid_out) place_widget(it);
  // The status line lays itself out again only when its posted request is
  // served; its height is wanted now.
  if (QStatusBar* status = status_bar())
    QCoreApplication::sendPostedEvents(status, QEvent::LayoutRequest);
}

void View::rescale() {
  if (!scales_) return;
  // The bars follow the window's size, the layout the room they leave: a bar
  // that changes height then moves only the layout, never the bars again.
  set_bar_scale(bar_scale_for(top_->size()));
  set_scale(scale_within(layout_px_, client_->size()));
}

void View::place_widget(Item& it) {
  const ui::Control& c = *it.c;
  QWidget* w = it.w;
  if (it.laid_out) {
    // Placed by the status bar, at the size of the desktop's own status lines.
    w->setFont(control_font(c.font_points, c.strike_through(), bar_scale_));
    return;
  }
  if (it.fill)
    w->setGeometry(client_->rect());
  else
    w->setGeometry(to_px(c.place.left, scale_), to_px(c.place.top, scale_),
                   std::max(1, to_px(c.place.width, scale_)),
                   std::max(1, to_px(c.place.height, scale_)));
  w->setFont(control_font(c.font_points, c.strike_through(), scale_));
  if (c.kind() == Kind::OptionButton || c.kind() == Kind::CheckBox)
    scale_indicator(*static_cast<QAbstractButton*>(w), scale_);
}

void View::place_on_screen() {
  placed_ = true;
  const QScreen* screen = owner_ ? owner_->screen() : top_->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const ui::Twips size = window_.size();
  if (owner_ && owner_->isVisible() && !size.left && !size.top) {
    top_->move(centred_over(owner_->frameGeometry(), top_->frameGeometry().size(), available));
    return;
  }
  if (!scales_ || !available.isValid() || available.contains(top_->frameGeometry())) return;
  fit_to(available.size());
  top_->move(centred_over(top_->frameGeometry(), top_->frameGeometry().size(), available));
}

void View::report_resize() {
  // A drag sends many resize events. The first queues one call and the rest are dropped until it
  // runs; it reads the size at that moment, so the model gets the latest. Queuing also keeps the
  // model from being called in the middle of Qt's layout work.
  if (!resizable_ || resize_posted_) return;
  resize_posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        resize_posted_ = false;
        const int w = client_->width() * twips_per_pixel;
        const int h = client_->height() * twips_per_pixel;
        dispatcher_.run([this, w, h] { window_.resize(w, h); });
      },
      Qt::QueuedConnection);
}

void View::fit_fills() {
  for (Item& it : items_)
    if (it.fill && it.w) it.w->setGeometry(client_->rect());
}

void View::sync() {
  // Revisions are compared for inequality only, so a control that changed several times since the
  // last pass is drawn once, in its final state.
  for (Item& it : items_)
    if (it.c->revision() != it.seen) draw(it);
  if (!window_drawn_ || window_.revision() != window_seen_) draw_window();
}

void View::redraw(const ui::Control& c) {
  if (Item* it = item_of(c)) draw(*it);
}

std::uint64_t View::draws(const ui::Control& c) const {
  const Item* it = item_of(c);
  // Zero also stands for a control that does not belong to this window.
  return it ? it->draws : 0;
}

View::Item* View::item_of(const ui::Control& c) {
  auto i = index_.find(&c);
  return i == index_.end() ? nullptr : &items_[i->second];
}

const View::Item* View::item_of(const ui::Control& c) const {
  auto i = index_.find(&c);
  return i == index_.end() ? nullptr : &items_[i->second];
}

View::Item* View::item_of_widget(QObject* o) {
  auto i = by_widget_.find(o);
  return i == by_widget_.end() ? nullptr : &items_[i->second];
}

QWidget* View::widget(const ui::Control& c) const {
  const Item* it = item_of(c);
  return it ? it->w : nullptr;
}

// Null both for an unknown key and for a control without a widget, such as a menu or a timer.
QWidget* View::widget(std::string_view key) const {
  const ui::Control* c = window_.find(key);
  return c ? widget(*c) : nullptr;
}

QAction* View::action(const ui::Control& c) const {
  const Item* it = item_of(c);
  return it ? it->a : nullptr;
}

QMenu* View::menu(const ui::Control& c) const {
  const Item* it = item_of(c);
  return it ? it->m : nullptr;
}

ui::Control* View::mouse_target(QWidget* w) {
  // Climbs from the widget under the mouse to the nearest enabled control. Inner widgets are
  // passed over until the control's own widget is reached, and a disabled control gives way to the
  // frame around it. Null means the window itself.
  for (QWidget* p = w; p && p != client_; p = p->parentWidget()) {
    Item* it = item_of_widget(p);
    if (it && p == it->w && p->isEnabled()) return it->c;
  }
  return nullptr;
}

void View::mouse_move_over(QWidget* w) {
  if (ui::Control* c = mouse_target(w))
    dispatcher_.run([c] { c->mouse_move(); });
  else
    dispatcher_.run([this] { window_.mouse_move(); });
}

bool View::eventFilter(QObject* o, QEvent* e) {
  if (o == client_) {
    if (e->type() == QEvent::MouseMove)
      dispatcher_.run([this] { window_.mouse_move(); });
    else if (e->type() == QEvent::MouseButtonDblClick)
      dispatcher_.run([this] { window_.double_click(); });
    else if (e->type() == QEvent::Resize) {
      fit_fills();
      rescale();
      report_resize();
    }
    return false;
  }
  if (o == top_) {
    // Keys no control took reach the window, for a window that takes keys.
    if (e->type() == QEvent::KeyPress && window_.on_key_press) {
      const char ch = key_char(*static_cast<QKeyEvent*>(e));
      if (!ch) return false;
      dispatcher_.run([this, ch] { window_.key_press(ch); });
      return true;
    }
    // A modal prompt opened from the window is not the operator leaving it.
    if (e->type() == QEvent::WindowDeactivate && window_.on_lost_focus &&
        !QApplication::activeModalWidget())
      dispatcher_.run([this] { window_.lost_focus(); });
    return false;
  }
  Item* it = item_of_widget(o);
  if (!it) return false;
  auto* w = static_cast<QWidget*>(o);
  ui::Control* c = it->c;
  auto* panel = dynamic_cast<PanelLabel*>(it->w);
  switch (e->type()) {
    case QEvent::MouseMove:
      mouse_move_over(w);
      return false;
    case QEvent::MouseButtonPress:
      if (!w->isEnabled()) return false;
      pressed_ = c;
      it->after_double = false;
      if (panel) panel->set_pressed(true);
      dispatcher_.run([c] { c->mouse_down(); });
      return false;
    case QEvent::MouseButtonRelease: {
      // The release belongs to the control the button went down on, even if it
      // was disabled meanwhile: a keyed transmitter must unkey.
      if (pressed_ != c) return false;
      auto* me = static_cast<QMouseEvent*>(e);
      const bool click = synthesises_click(c->kind()) && me->button() == Qt::LeftButton &&
                         !it->after_double && w->rect().contains(me->position().toPoint());
      pressed_ = nullptr;
      it->after_double = false;
      if (panel) panel->set_pressed(false);
      dispatcher_.run([c] { c->mouse_up(); });
      if (click) dispatcher_.run_for(*c, [c] { c->click(); });
      return false;
    }
    case QEvent::MouseButtonDblClick:
      if (!w->isEnabled()) return false;
      pressed_ = c;
      it->after_double = true;
      if (panel) panel->set_pressed(true);
      dispatcher_.run_for(*c, [c] { c->double_click(); });
      // A button must not take the second press of a double click as a click.
      return qobject_cast<QAbstractButton*>(w) != nullptr;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return key_event(*it, e);
    case QEvent::Wheel:
      return wheel_event(*it, e);
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      if (w != it->w && it->w->focusProxy() != w) return false;
      if (e->type() == QEvent::FocusOut) release_held_panel(*it);
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      // Opening a menu or switching to another program is not a change of control.
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      if (e->type() == QEvent::FocusIn)
        dispatcher_.run([c] { c->got_focus(); });
      else
        dispatcher_.run([c] { c->lost_focus(); });
      return false;
    }
    default:
      return false;
  }
}

}  // namespace kestrel::qt
