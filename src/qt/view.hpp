// The Qt front end of the control model.
//
// A View draws one ui::Window: a top-level window with a menu bar built from the
// window's menu tree and one widget per control, placed from its twips. It draws
// every control once at the start and afterwards only the controls whose revision
// moved. Operator events on the widgets, timer ticks and every other event source
// enter the model through the one Dispatcher, which runs the model call and then
// brings every view up to date.
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "qt/widgets.hpp"
#include "ui/window.hpp"

namespace kestrel::qt {

class View;

class Dispatcher {
 public:
  Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // One event: runs the model call, then redraws what changed in every view,
  // then runs after_event (where the program checks whether it should end).
  void run(const std::function<void()>& call);
  // An operator event on one control: as run, and that control is redrawn even
  // when its revision did not move, because the widget may have changed itself
  // (a radio button the model left selected, a menu check mark Qt toggled).
  void run_for(const ui::Control& touched, const std::function<void()>& call);
  // Brings every view up to date without running anything (before a modal
  // dialog opens, or when pending events are let through).
  void sync_all();

  // Keeps a notification slot of a platform service (the serial port's receive
  // notice, a DDE link's update) going through run, so what its handler changes
  // is drawn. The model may set the slot again at any time; the new handler is
  // taken in after the event that set it.
  template <class... A>
  void route(std::function<void(A...)>& slot);

  void attach(View& v);
  void detach(View& v);
  View* view_of(const ui::Window& w) const;

  // Off: every run draws what it changed at once (as the view tests read it). On,
  // as the program has it: a run draws at once when nothing was drawn in the last
  // screen frame (draw_frame_ms), and otherwise leaves its drawing to the end of
  // that frame, done once however many runs came in between; so a flood of
  // rigctld commands repaints the frequency display once a frame, not once a
  // command, and a lone event is drawn without delay. Operator events (run_for)
  // and sync_all always draw at once.
  bool sync_once_a_frame = false;
  static constexpr int draw_frame_ms = 16;

  std::function<void()> after_event;
  // Run first by every sync, before any view is drawn (where views that have
  // become needed are made).
  std::function<void()> before_sync;
  // A model call that threw: the event is abandoned, the program goes on.
  std::function<void(const std::string&)> on_fault;

 private:
  template <class... A>
  struct Routed {
    Dispatcher* d;
    std::shared_ptr<std::function<void(A...)>> handler;
    void operator()(A... a) const {
      auto h = handler;
      d->run([h, a...] {
        if (*h) (*h)(a...);
      });
    }
  };

  void call_model(const std::function<void()>& call);
  void keep_routes();
  std::vector<View*> views_;
  QTimer frame_sync_;         // single shot: the sync of the runs since the last one
  QElapsedTimer since_sync_;  // since the last sync
  std::vector<std::function<void()>> routes_;
};

template <class... A>
void Dispatcher::route(std::function<void(A...)>& slot) {
  auto handler = std::make_shared<std::function<void(A...)>>();
  auto keep = [this, &slot, handler] {
    if (slot.template target<Routed<A...>>()) return;
    *handler = std::move(slot);
    slot = Routed<A...>{this, handler};
  };
  keep();
  routes_.push_back(keep);
}

class View : public QObject {
 public:
  // `owner`: the window this one belongs to (the main window), or none. It
  // opens centred over its owner, and the window manager keeps it in front.
  View(ui::Window& window, Dispatcher& dispatcher, QWidget* owner = nullptr);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  ui::Window& window() const { return window_; }
  WindowWidget* top() const { return top_; }
  // The area the controls are placed in (below the menu bar).
  QWidget* client() const { return client_; }

  // The widget drawing a control; nullptr for menus, timers and components.
  QWidget* widget(const ui::Control& c) const;
  // A menu item's action (a menu's own action for menus with items).
  QAction* action(const ui::Control& c) const;
  QMenu* menu(const ui::Control& c) const;
  // Looks a control up by key and returns its widget (tests, screenshots).
  QWidget* widget(std::string_view key) const;

  // Redraws the controls whose revision moved, then the window itself.
  void sync();
  // Redraws one control whatever its revision.
  void redraw(const ui::Control& c);
  // How many times a control has been drawn.
  std::uint64_t draws(const ui::Control& c) const;

  // A window that draws its documented layout to scale fits into `room` (a
  // part of the screen), standing at its top left corner.
  void fit_within(const QRect& room);
  // The scale the layout is drawn at: 1 as documented, less on a small screen,
  // more in a window the operator made larger.
  double scale() const { return scale_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Item {
    ui::Control* c = nullptr;
    QWidget* w = nullptr;
    QAction* a = nullptr;
    QMenu* m = nullptr;
    std::uint64_t seen = 0;
    std::uint64_t draws = 0;
    bool fill = false;            // no place of its own: fills its window
    bool laid_out = false;        // in the status line, which places it
    bool after_double = false;    // the release ending a double click is not a click
    std::size_t lines_shown = 0;  // scrolling text of a list: lines already appended
    std::string last_line;
    std::uint64_t copies = 0;  // copy-to-clipboard requests served
    int wheel_rest = 0;        // a wheel's turn short of a whole notch
    bool key_held = false;     // a panel held down with the space bar
  };

  void build();
  Item& ensure_widget(ui::Control& c);
  QWidget* make_widget(ui::Control& c, QWidget* parent);
  void put_in_status_line(const ui::Control& c, QWidget* w);
  void adopt(QWidget* w, std::size_t idx);
  void build_menu(ui::Control& m, QMenu* into);
  void connect_widget(Item& it);
  void draw(Item& it);
  void draw_widget(Item& it);
  void panel_access_key(Item& it, const QString& caption);
  void draw_menu(Item& it);
  void draw_window();
  void size_client();
  void fit_fills();
  // Places a control's widget and sets its font at the window's scale.
  void place_widget(Item& it);
  // The client area changed size: the layout is drawn at the scale that fills it.
  void rescale();
  // On its first showing a window stands inside its screen: the main window
  // where it is, drawn smaller if it must be; a window with an owner centred over it.
  void place_on_screen();
  // Draws the layout at the scale that fits a window into `room`.
  void fit_to(QSize room);
  void set_scale(double scale);
  // The menu bar's and the status line's fonts: the desktop's, smaller only
  // while the layout is drawn smaller.
  void set_bar_scale(double scale);
  double bar_scale_for(QSize inner) const;
  // The menu bar's and the status line's height as they are drawn now.
  int bars_height() const;
  QStatusBar* status_bar() const;
  // The window manager's frame, once it is known.
  QSize frame_size() const;

  // The keyboard and the wheel (view_keys.cpp): F10 and Alt open the menu bar,
  // Escape presses a window's Cancel or closes a window that closes on it, one
  // Tab stop per option group with the arrow keys inside it, the tuning bars
  // step by key and by wheel, a spin button's arrows click by arrow key,
  // panels used as buttons press with the space bar.
  void build_keys();
  void escape_pressed();
  void open_menu_bar();
  bool key_event(Item& it, QEvent* e);
  bool wheel_event(Item& it, QEvent* e);
  bool option_key(Item& it, int key);
  bool scroll_key(Item& it, int key);
  bool spin_key(Item& it, int key);
  bool panel_key(Item& it, QEvent* e);
  void release_held_panel(Item& it);
  void keep_one_tab_stop(const ui::Control* group);
  // The operator resized a window that places its own controls: the model is told
  // once the resizing has settled, as one event.
  void report_resize();

  Item* item_of(const ui::Control& c);
  const Item* item_of(const ui::Control& c) const;
  Item* item_of_widget(QObject* o);
  // The control that takes a mouse event aimed at a widget: a disabled control
  // hands it to the nearest enabled container; nullptr means the window background.
  ui::Control* mouse_target(QWidget* w);
  void mouse_move_over(QWidget* w);

  ui::Window& window_;
  Dispatcher& dispatcher_;
  WindowWidget* top_ = nullptr;
  QWidget* client_ = nullptr;
  std::vector<Item> items_;
  std::unordered_map<const ui::Control*, std::size_t> index_;
  std::unordered_map<QObject*, std::size_t> by_widget_;
  std::uint64_t window_seen_ = 0;
  std::uint64_t forwards_served_ = 0;
  bool window_drawn_ = false;
  bool resizable_ = false;
  bool scales_ = false;  // draws its documented layout to scale
  double scale_ = 1.0;
  double bar_scale_ = 1.0;
  QSize layout_px_;          // the client area at scale 1
  int desktop_bars_px_ = 0;  // the bars' height in the desktop's fonts
  bool placed_ = false;      // has stood on screen once
  QPointer<QWidget> owner_;
  // The option buttons of each container, in order: one option group each.
  std::unordered_map<const ui::Control*, std::vector<std::size_t>> groups_;
  std::unique_ptr<QObject> alt_tap_;
  bool resize_posted_ = false;
  const ui::Control* pressed_ = nullptr;
};

}  // namespace kestrel::qt
