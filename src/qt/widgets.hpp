// The few widgets Qt does not offer in the shape the control model needs: the 3-D
// panel that doubles as a button, the gauge, the line graph, the spin button, option
// buttons and check boxes that only mirror the model, and a top-level window whose
// close button asks the model instead of closing.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <vector>

namespace kestrel::qt {

// A 3-D frame: an etched outline with the caption set into its top edge.
class FrameBox : public QGroupBox {
 public:
  explicit FrameBox(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// A 3-D panel showing its caption with the access letter underlined ("&Satellite").
// Panels used as buttons are raised and look pressed while the mouse is held.
class PanelLabel : public QLabel {
 public:
  enum class Look { Raised, Sunken, Flat };
  PanelLabel(Look look, QWidget* parent);
  Look look() const { return look_; }
  void set_pressed(bool pressed);
  // Text as it stands on one line, no access letter, cut with an ellipsis
  // where it does not fit: a status line's notice, whatever its length.
  void set_elided(bool elided);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void apply_bevel();
  Look look_;
  bool pressed_ = false;
  bool elided_ = false;
};

// A sunken panel drawing readings against a scale in two colours: the gauge
// and the line graph.
class ScaleFrame : public QFrame {
 public:
  explicit ScaleFrame(QWidget* parent);
  void set_colours(const QColor& fore, const QColor& back);
  QColor fore_colour() const { return fore_; }
  QColor back_colour() const { return back_; }

 protected:
  void set_scale(int lo, int hi);
  int lo_ = 0, hi_ = 100;
  QColor fore_, back_;
};

// A horizontal bar gauge. Readings outside the scale draw as empty or full.
class GaugeWidget : public ScaleFrame {
 public:
  explicit GaugeWidget(QWidget* parent) : ScaleFrame(parent) {}
  void set_reading(double value, int lo, int hi);
  double value() const { return value_; }
  // The filled share of the bar, 0 to 1.
  double fraction() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double value_ = 0;
};

// What a line graph shows: the points of its span left to right, the value
// scale (or the points' own spread when the scale is empty), and its labels.
struct Trace {
  std::vector<double> points;
  int lo = 0, hi = 0;
  // Slots of the time axis (0: as many as there are points), and where the next
  // point goes: a chart recorder writing over its oldest trace leaves a gap there.
  int span = 0;
  std::size_t next = 0;
  QString title, value_label, time_label;
  int points_per_time_unit = 0;
};

class GraphWidget : public ScaleFrame {
 public:
  explicit GraphWidget(QWidget* parent) : ScaleFrame(parent) {}
  void set_trace(Trace t);
  const Trace& trace() const { return trace_; }
  // Where the plotted area lies inside the widget.
  QRectF plot_area() const;
  // The point of the trace for slot i at value y, in widget coordinates.
  QPointF point_at(std::size_t i, double y) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::pair<double, double> value_scale() const;
  Trace trace_;
};

// The small up/down spin control: two arrow buttons, stacked when taller than wide.
class SpinArrows : public QWidget {
 public:
  explicit SpinArrows(QWidget* parent);
  std::function<void()> on_up, on_down;
  QToolButton* up() const { return up_; }
  QToolButton* down() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // With the focus, the arrows step in from the edge to show a focus frame round them.
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void place_arrows();

  QToolButton* up_;
  QToolButton* down_;
};

// Option buttons and check boxes that never change their own state: the model
// decides what is selected and the view copies it. The whole of the control's
// place takes the click, not only the indicator and caption.
class OptionButton : public QRadioButton {
 public:
  explicit OptionButton(QWidget* parent);

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class CheckButton : public QCheckBox {
 public:
  explicit CheckButton(QWidget* parent) : QCheckBox(parent) {}

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Draws a button's box at `scale` times the desktop's size: the desktop draws it
// at one size, which would leave no room for the caption of a button drawn smaller.
void scale_indicator(QAbstractButton& b, double scale);

// A window whose title-bar close asks the model; the model decides whether it hides.
class WindowWidget : public QMainWindow {
 public:
  WindowWidget() = default;
  std::function<void()> on_close;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace kestrel::qt
