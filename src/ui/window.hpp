// A window of the control model: a caption, a place on screen, and its controls
// registered by name in declaration order (which is also the menu order).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.hpp"

namespace kestrel::ui {

class Window {
 public:
  Window(std::string name, std::string caption, Twips size);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() = default;

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  void set_caption(std::string c);
  Twips size() const { return size_; }

  bool visible() const { return visible_; }
  void show();
  void hide();
  // Shows the window in front of the others, even when it is shown already
  // (behind another window); the view raises it once for every request.
  void bring_forward();
  std::uint64_t forward_requests() const { return forward_requests_; }
  // A window out of use stays on screen but takes no input from the operator:
  // the view greys it out, menus included. Its timers and DDE items go on.
  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  // The window's own background (colour::none: the system's).
  Rgb back_colour() const { return back_; }
  void set_back_colour(Rgb c) {
    if (back_ == c) return;
    back_ = c;
    touch();
  }
  // The operator closed the window (title-bar close). Runs on_close; a window
  // that must stay loaded hides itself there.
  void close();

  // Every control in declaration order.
  const std::vector<Control*>& controls() const { return controls_; }
  // Lookup by key: "name", or "name(3)" for a member of a control array.
  Control* find(std::string_view key) const;
  std::vector<Control*> children_of(const Control* parent) const;
  // Top-level menus in order; their items are children_of(menu).
  std::vector<Control*> menus() const;

  // The mouse moved over the window's own background (no control under it).
  void mouse_move();
  // The operator double-clicked the window's own background.
  void double_click();
  // A key typed while the window has the focus and no control took it: the
  // character, 13 for Enter.
  void key_press(char c);
  // The window stopped being the active window.
  void lost_focus();
  // The operator resized the window: its inner width and height in twips. Only a
  // window with an on_resize action can be resized; the action places the controls.
  void resize(int width, int height);

  // Where help texts go (the main window's help strip).
  std::function<void(const std::string&)> help_sink;
  std::function<void()> on_close, on_mouse_move, on_show, on_hide, on_double_click, on_lost_focus;
  std::function<void(char)> on_key_press;
  std::function<void(int width, int height)> on_resize;
  // Escape closes the window as its title bar's close does (a window that
  // offers a choice and applies nothing until its OK).
  bool closes_on_escape = false;
  // A window with a Cancel button: Escape presses it, while it takes input.
  Control* cancel_button = nullptr;

  std::uint64_t revision() const { return revision_; }
  std::uint64_t next_revision() { return ++counter_; }

 private:
  friend class Control;
  void add(Control* c);
  void touch() { revision_ = next_revision(); }

  std::string name_;
  std::string caption_;
  Twips size_;
  bool visible_ = false;
  std::uint64_t forward_requests_ = 0;
  bool enabled_ = true;
  Rgb back_ = colour::none;
  std::vector<Control*> controls_;
  std::map<std::string, Control*, std::less<>> by_key_;
  std::uint64_t counter_ = 0;
  std::uint64_t revision_ = 0;
};

// Control arrays: `txt_data[8]` as `ControlArray<8> txt_data{*this, "txt_data", Kind::TextBox}`.
// An array numbered from 1 ("txt_cmd(1)" .. "txt_cmd(5)") is `ControlArray<5, 1>`; it is
// indexed by those numbers, `txt_cmd[1]` .. `txt_cmd[5]`.
template <std::size_t N, std::size_t First = 0>
class ControlArray {
 public:
  ControlArray(Window& w, const std::string& name, Kind kind, Control* parent = nullptr)
      : ControlArray(w, name, kind, parent, std::make_index_sequence<N>{}) {}
  Control& operator[](std::size_t i) { return *items_[i - First]; }
  const Control& operator[](std::size_t i) const { return *items_[i - First]; }
  static constexpr std::size_t size() { return N; }
  auto begin() { return std::begin(items_); }
  auto end() { return std::end(items_); }

 private:
  template <std::size_t... I>
  ControlArray(Window& w, const std::string& name, Kind kind, Control* parent,
               std::index_sequence<I...>)
      : storage_{Control(w, name, kind, parent, static_cast<int>(I + First))...} {
    for (std::size_t i = 0; i < N; ++i) items_[i] = &storage_[i];
  }
  // Controls are not copyable: each element is built in place from its prvalue.
  Control storage_[N];
  Control* items_[N] = {};
};

}  // namespace kestrel::ui
