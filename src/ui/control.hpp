// The control model: plain objects that stand for the windows' controls.
//
// Program logic never talks to widgets. It reads and writes these controls; the
// Qt view draws them and forwards the operator's events into them. A change made
// from code behaves like the operator's: selecting an option button, moving a
// scroll bar or changing a text runs the control's own action, and only when the
// state really changes. That rule lives here and nowhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::ui {

// Packed RGB, red in the low byte, as the radio program's colours are written.
using Rgb = std::uint32_t;
constexpr Rgb rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

namespace colour {
inline constexpr Rgb green = 65280;         // active arrangement or function
inline constexpr Rgb orange = 33023;        // a remote source, split or AQS in control
inline constexpr Rgb yellow = 65535;        // event timer running, transmitter keyed
inline constexpr Rgb light_grey = 12632256; // inactive
inline constexpr Rgb white = 16777215;
inline constexpr Rgb red = 255;
inline constexpr Rgb black = 0;
// "The system's window background colour": the view substitutes the palette colour.
inline constexpr Rgb window_background = 0xFF000000u;
inline constexpr Rgb none = 0xFE000000u; // not set: the view keeps its own default
}  // namespace colour

enum class Kind {
  Frame,          // 3-D frame with a caption; the container of an option group
  Panel,          // 3-D panel showing text; also used as a button
  CommandButton,
  OptionButton,
  CheckBox,
  TextBox,
  Label,
  ScrollBar,      // horizontal, signed range
  ComboBox,       // editable text plus a list
  ListBox,
  SpinButton,
  Gauge,
  Graph,          // line graph
  Picture,
  Menu,           // a menu or a menu item; nesting by parent
  Timer,
  Component,      // serial port, parallel port, file dialog: no visible place
  StatusLine,     // the line under a window's layout, its width; its children sit in it
                  // in order, the first taking the room the others leave
};

// Position and size in twips (1/1440 inch), relative to the parent container.
struct Twips {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Twips&) const = default;
};

class Window;

class Control {
 public:
  Control(Window& owner, std::string name, Kind kind, Control* parent = nullptr, int index = -1);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Identity.
  const std::string& name() const { return name_; }
  // "name" or, for a member of a control array, "name(index)".
  std::string key() const;
  int index() const { return index_; }
  Kind kind() const { return kind_; }
  Control* parent() const { return parent_; }
  Window& window() const { return window_; }

  // Properties. Every change bumps the revision so the view redraws only what moved.
  bool visible() const { return visible_; }
  void set_visible(bool v);
  bool enabled() const { return enabled_; }
  void set_enabled(bool v);
  // Caption and text are one property: a frame's caption, a text box's text.
  const std::string& text() const { return text_; }
  const std::string& caption() const { return text_; }
  // Sets the text; runs the change action when the text really changes.
  void set_text(std::string t);
  // Sets the caption without running any action (frames, buttons, menu items).
  void set_caption(std::string t);
  Rgb back_colour() const { return back_; }
  void set_back_colour(Rgb c);
  Rgb fore_colour() const { return fore_; }
  void set_fore_colour(Rgb c);
  bool strike_through() const { return strike_; }
  void set_strike_through(bool s);

  // Option buttons, check boxes and menu items.
  bool checked() const { return checked_; }
  // Option button: selects it (clearing its group) and runs its click action,
  // only when it was not already selected.
  void select();
  // Check box: sets the tick and runs the click action only on a real change.
  // Menu item: sets the check mark; no action.
  // Option button: deselecting from code clears it without any action.
  void set_checked(bool c);

  // Scroll bars, spin buttons and gauges. A scroll bar set to its current value
  // runs nothing; any other value is clamped to the range and runs the change action.
  int value() const { return value_; }
  void set_value(int v);
  // Gauges hold fractional readings (1.3 × the meter byte).
  double fvalue() const { return fvalue_; }
  void set_fvalue(double v);
  int min() const { return min_; }
  int max() const { return max_; }
  void set_range(int lo, int hi);

  // Combo and list boxes.
  const std::vector<std::string>& items() const { return items_; }
  void set_items(std::vector<std::string> items);
  void add_item(std::string item);
  void clear_items();
  int list_index() const { return list_index_; }
  void set_list_index(int i);  // runs the click action when the pick changes

  // Graph points (y values in order).
  const std::vector<double>& points() const { return points_; }
  void add_point(double y);
  // Also starts the next plot_point at the beginning of the span.
  void clear_points();
  // A graph's span: how many points its time axis holds (0: as many as it has).
  int point_count() const { return point_count_; }
  // At least 1; points beyond a shorter span are dropped.
  void set_point_count(int n);
  // Where plot_point stores the next point.
  std::size_t next_point() const { return next_point_; }
  // Stores y as the next point of the span and moves on; after the last point
  // of the span it starts again at the beginning, writing over the oldest trace
  // as a chart recorder does.
  void plot_point(double y);
  // Graph labelling, read by the view: the value axis, and the time axis with
  // how many points make one of its units.
  std::string axis_label;
  std::string time_axis_label;
  int points_per_time_unit = 0;
  // Asks the view to copy the control's picture to the clipboard; the view copies
  // once for every request it has not yet served.
  void request_copy();
  std::uint64_t copy_requests() const { return copy_requests_; }

  // Timers: enabled is "running". Each start (disabled to enabled) counts, so
  // that a stop followed by a start restarts the interval.
  int interval_ms() const { return interval_ms_; }
  void set_interval_ms(int ms);
  std::uint64_t starts() const { return starts_; }

  // Layout (read by the view).
  Twips place;
  // Moves or resizes the control from code, so the view draws it in its new place.
  void set_place(Twips p);
  int font_points = 0;  // 0: the default size
  std::string help;     // shown in the help strip when the mouse moves over the control

  // A DDE link held by the control: the peer application, its topic and the item
  // this control mirrors, and how the link is open. The declarations fill it; the
  // link stays idle (None) until a DDE client opens it.
  struct DdeLink {
    std::string application, topic, item;
    enum Mode { None, Automatic, Manual } mode = None;
    // The link topic as one text, "application|topic" ("winorbit|trackinginfo").
    std::string link_topic() const {
      return application.empty() ? topic : application + "|" + topic;
    }
  } dde;

  // Event slots, filled by the wiring of each feature.
  std::function<void()> on_click, on_double_click, on_change, on_mouse_move, on_mouse_down,
      on_mouse_up, on_lost_focus, on_got_focus, on_tick;

  // Events as the operator raises them (the view calls these).
  void click();  // option: selects then runs the action; check box: toggles then runs it
  void double_click();
  void mouse_move();
  void mouse_down();
  void mouse_up();
  void lost_focus();
  void got_focus();
  void tick();
  void change();  // the operator edited the text / moved the bar: runs the change action
  // The operator typed: text set and change action run (when different).
  void type_text(std::string t) { set_text(std::move(t)); }

  std::uint64_t revision() const { return revision_; }

 private:
  void touch();
  void clear_group();
  static void run(const std::function<void()>& slot) {
    if (slot) slot();
  }

  Window& window_;
  std::string name_;
  Kind kind_;
  Control* parent_;
  int index_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  Rgb back_ = colour::none;
  Rgb fore_ = colour::none;
  bool strike_ = false;
  bool checked_ = false;
  int value_ = 0;
  double fvalue_ = 0;
  int min_ = 0, max_ = 100;
  std::vector<std::string> items_;
  int list_index_ = -1;
  std::vector<double> points_;
  int point_count_ = 0;
  std::size_t next_point_ = 0;
  std::uint64_t copy_requests_ = 0;
  int interval_ms_ = 0;
  std::uint64_t starts_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace kestrel::ui
