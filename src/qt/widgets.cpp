#include "qt/widgets.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>

namespace kestrel::qt {

namespace {

// A caption with its access letter underlined; disabled captions are drawn
// etched, so they stay readable on any background.
void draw_caption(QPainter& p, const QRect& r, int flags, const QWidget* w, const QString& text,
                  QPalette::ColorRole role) {
  // With this flag Qt underlines the letter after a single & and hides the & itself; a doubled &&
  // shows as one &.
  flags |= Qt::TextShowMnemonic;
  p.setFont(w->font());
  if (w->isEnabled()) {
    p.setPen(w->palette().color(role));
    p.drawText(r, flags, text);
    return;
  }
  // The light copy goes down first, one pixel right and below, so the dark text painted over it
  // stays whole and only a light edge shows.
  p.setPen(w->palette().color(QPalette::Light));
  p.drawText(r.translated(1, 1), flags, text);
  p.setPen(w->palette().color(QPalette::Disabled, QPalette::Dark));
  p.drawText(r, flags, text);
}

}  // namespace

void FrameBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  // Half a text line: the outline starts this far down so that the caption, painted from the very
  // top, straddles its upper edge.
  const int line = fm.height() / 2;
  // drawRect reaches one pixel past the given width and height, and the light copy moves one
  // further, hence the 2. At width 100 the dark outline spans x 0 to 98 and the light one 1 to 99.
  const QRect outline(0, line, width() - 2, height() - line - 2);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(outline);
  p.setPen(palette().color(QPalette::Light));
  p.drawRect(outline.translated(1, 1));
  const QString t = title();
  if (t.isEmpty()) return;
  QString shown = t;
  // Measures the caption as it will appear: "&Satellite" becomes "Satellite" and "A && B" becomes
  // "A & B". With the markers left in, the gap cleared in the outline would be too wide.
  shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  const QRect caption(6, 0, fm.horizontalAdvance(shown) + 6, fm.height());
  p.fillRect(caption, palette().color(QPalette::Window));
  draw_caption(p, caption.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, this, t,
               QPalette::WindowText);
}

PanelLabel::PanelLabel(Look look, QWidget* parent) : QLabel(parent), look_(look) {
  setAlignment(look == Look::Flat ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
  if (look == Look::Flat) setWordWrap(true);
  apply_bevel();
}

void PanelLabel::apply_bevel() {
  if (look_ == Look::Flat) {
    setFrameStyle(QFrame::NoFrame);
    return;
  }
  // A pressed button turns sunken but keeps its line width of 2, so the contents area does not
  // change and the caption moves only by the one pixel paintEvent adds.
  const bool raised = look_ == Look::Raised && !pressed_;
  setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
  setLineWidth(look_ == Look::Raised ? 2 : 1);
}

// Ignored for other looks, so pressed_ is true only on a raised panel. The flag must change before
// apply_bevel, which reads it.
void PanelLabel::set_pressed(bool pressed) {
  if (look_ != Look::Raised || pressed_ == pressed) return;
  pressed_ = pressed;
  apply_bevel();
  update();
}

void PanelLabel::paintEvent(QPaintEvent*) {
  // QLabel only underlines access letters when it has a buddy; the panels are
  // their own buttons, so the caption is drawn here with the letter shown.
  QPainter p(this);
  drawFrame(&p);
  int flags = static_cast<int>(alignment());
  if (wordWrap()) flags |= Qt::TextWordWrap;
  if (elided_) {
    const QRect r = contentsRect();
    p.setPen(palette().color(foregroundRole()));
    p.drawText(r, flags, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    return;
  }
  QRect r = contentsRect().adjusted(2, 0, -2, 0);
  if (pressed_) r.translate(1, 1);
  draw_caption(p, r, flags, this, text(), foregroundRole());
  if (!hasFocus()) return;
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.rect = contentsRect().adjusted(2, 2, -2, -2);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void PanelLabel::set_elided(bool elided) {
  elided_ = elided;
  setWordWrap(false);
  // The room the caption keeps from the edges, counted in the size it asks for.
  setContentsMargins(elided ? 2 : 0, 0, elided ? 2 : 0, 0);
  update();
}

ScaleFrame::ScaleFrame(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
}

void ScaleFrame::set_colours(const QColor& fore, const QColor& back) {
  fore_ = fore;
  back_ = back;
  update();
}

void ScaleFrame::set_scale(int lo, int hi) {
  lo_ = lo;
  hi_ = hi;
  update();
}

// set_scale asks for the repaint, which then shows the new value too.
void GaugeWidget::set_reading(double value, int lo, int hi) {
  value_ = value;
  set_scale(lo, hi);
}

// An empty or reversed scale and a NaN or infinite reading give 0 before any division. On a scale
// of 0 to 200 a reading of 50 gives 0.25, filling 30 of 120 pixels; 250 is held at 1.
double GaugeWidget::fraction() const {
  if (hi_ <= lo_ || !std::isfinite(value_)) return 0;
  return std::clamp((value_ - lo_) / (hi_ - lo_), 0.0, 1.0);
}

void GaugeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect inner = contentsRect();
  p.fillRect(inner, back_);
  const int filled = static_cast<int>(std::lround(fraction() * inner.width()));
  if (filled > 0) p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), fore_);
  drawFrame(&p);
}

void GraphWidget::set_trace(Trace t) {
  trace_ = std::move(t);
  // Read from trace_, because t has been moved from.
  set_scale(trace_.lo, trace_.hi);
}

// A usable fixed scale wins; otherwise the finite points set it. With lo and hi both 0, points 3,
// 7, 5 give 3 to 7, a flat trace at 5 gives 5 to 6, and no finite point gives 0 to 1, so point_at
// has a span to divide by.
std::pair<double, double> GraphWidget::value_scale() const {
  double lo = trace_.lo, hi = trace_.hi;
  if (hi > lo) return {lo, hi};
  bool any = false;
  for (double y : trace_.points) {
    if (!std::isfinite(y)) continue;
    lo = any ? std::min(lo, y) : y;
    hi = any ? std::max(hi, y) : y;
    any = true;
  }
  if (!any) return {0, 1};
  if (hi <= lo) hi = lo + 1;
  return {lo, hi};
}

QRectF GraphWidget::plot_area() const {
  const QFontMetrics fm(font());
  const QRect r = contentsRect();
  const double top = r.top() + (trace_.title.isEmpty() ? fm.height() / 2.0 : fm.height() * 1.5);
  const double left = r.left() + (trace_.value_label.isEmpty() ? 0 : fm.height() * 1.3) +
                      fm.horizontalAdvance(QStringLiteral("-000")) + 6;
  const double bottom = r.bottom() - fm.height() * (trace_.time_label.isEmpty() ? 1.3 : 2.4) - 2;
  const double right = r.right() - fm.horizontalAdvance(QStringLiteral("00"));
  // Keeps the area at least one pixel each way when the margins outgrow a small widget.
  return QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
}

QPointF GraphWidget::point_at(std::size_t i, double y) const {
  const QRectF area = plot_area();
  const std::size_t slot_count =
      trace_.span > 0 ? static_cast<std::size_t>(trace_.span) : trace_.points.size();
  // The first and last slots sit on the area's edges: 5 slots over 400 pixels are 100 apart. A
  // single slot has no spacing and lands on the left edge.
  const double step = slot_count > 1 ? area.width() / static_cast<double>(slot_count - 1) : 0;
  const auto [lo, hi] = value_scale();
  // Values off the scale are pinned to its edge; the share is then taken up from the bottom
  // because y grows downwards.
  const double share = std::clamp((y - lo) / (hi - lo), 0.0, 1.0);
  return {area.left() + step * static_cast<double>(i), area.bottom() - share * area.height()};
}

void GraphWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(contentsRect(), back_);
  p.setFont(font());
  const QFontMetrics fm(font());
  const QRectF area = plot_area();
  const QColor ink = back_.lightness() > 128 ? QColor(0, 0, 0) : QColor(255, 255, 255);
  const QColor grid = back_.lightness() > 128 ? QColor(200, 200, 200) : QColor(80, 80, 80);
  const auto [lo, hi] = value_scale();

  if (!trace_.title.isEmpty()) {
    p.setPen(ink);
    p.drawText(QRectF(contentsRect()).adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               trace_.title);
  }
  // Value axis: five lines from the bottom of the scale to its top.
  for (int i = 0; i <= 4; ++i) {
    const double v = lo + (hi - lo) * i / 4.0;
    const double y = area.bottom() - area.height() * i / 4.0;
    p.setPen(QPen(grid, 0));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.setPen(ink);
    p.drawText(QRectF(area.left() - 60, y - fm.height() / 2.0, 56, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'g', 4));
  }
  if (!trace_.value_label.isEmpty()) {
    p.save();
    // After the quarter turn x runs up the widget, so the text rectangle is as wide as the plot is
    // high, centred on the new origin.
    p.translate(contentsRect().left() + fm.height() * 0.2, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-area.height() / 2, 0, area.height(), fm.height()), Qt::AlignCenter,
               trace_.value_label);
    p.restore();
  }
  // Time axis: a mark at every unit, labelled as far apart as the labels need.
  const std::size_t slot_count =
      trace_.span > 0 ? static_cast<std::size_t>(trace_.span) : trace_.points.size();
  if (trace_.points_per_time_unit > 0 && slot_count > 1) {
    // With 61 slots and 10 points per unit there are 6 units; over 300 pixels each takes 50. If
    // labels need 32 pixels and a unit has only 10, every fourth mark is labelled.
    const int units = static_cast<int>(slot_count - 1) / trace_.points_per_time_unit;
    const double unit_px = area.width() * trace_.points_per_time_unit / (slot_count - 1.0);
    const int every = std::max(
        1,
        static_cast<int>(std::ceil((fm.horizontalAdvance(QStringLiteral("000")) + 8) / unit_px)));
    for (int u = 0; u <= units; ++u) {
      const double x = area.left() + unit_px * u;
      p.setPen(QPen(grid, 0));
      p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
      if (u % every) continue;
      p.setPen(ink);
      p.drawText(QRectF(x - 30, area.bottom() + 2, 60, fm.height()), Qt::AlignCenter,
                 QString::number(u));
    }
  }
  if (!trace_.time_label.isEmpty()) {
    p.setPen(ink);
    p.drawText(QRectF(area.left(), area.bottom() + fm.height() + 2, area.width(), fm.height()),
               Qt::AlignCenter, trace_.time_label);
  }
  p.setPen(QPen(ink, 0));
  p.drawRect(area);

  // The trace, broken where the recorder's pen is about to write.
  QPainterPath path;
  bool drawing = false;
  for (std::size_t i = 0; i < trace_.points.size(); ++i) {
    const double y = trace_.points[i];
    // In a span that is being overwritten, slot next holds the oldest point and the one before it
    // the newest, so no line may join them. Slot 0 starts a line anyway.
    const bool gap = !std::isfinite(y) || (trace_.span > 0 && i == trace_.next && i > 0);
    if (!std::isfinite(y)) {
      drawing = false;
      continue;
    }
    const QPointF pt = point_at(i, y);
    if (!drawing || gap)
      path.moveTo(pt);
    else
      path.lineTo(pt);
    drawing = true;
  }
  // Smoothing is for the trace alone; the straight lines and the frame stay sharp.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(fore_, 1.5));
  p.drawPath(path);
  p.setRenderHint(QPainter::Antialiasing, false);
  drawFrame(&p);
}

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    // Holding an arrow repeats its click, and with it the callback. Taking no focus leaves the
    // keyboard where the operator had it.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  QObject::connect(up_, &QToolButton::clicked, this, [this] {
    if (on_up) on_up();
  });
  QObject::connect(down_, &QToolButton::clicked, this, [this] {
    if (on_down) on_down();
  });
}

void SpinArrows::resizeEvent(QResizeEvent*) { place_arrows(); }

void SpinArrows::place_arrows() {
  const QRect r = hasFocus() ? rect().adjusted(2, 2, -2, -2) : rect();
  const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  if (h >= w) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setGeometry(x, y, w, h / 2);
    down_->setGeometry(x, y + h / 2, w, h - h / 2);
  } else {
    down_->setArrowType(Qt::LeftArrow);
    up_->setArrowType(Qt::RightArrow);
    down_->setGeometry(x, y, w / 2, h);
    up_->setGeometry(x + w / 2, y, w - w / 2, h);
  }
}

void SpinArrows::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter p(this);
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.rect = rect();
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void SpinArrows::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  place_arrows();
  update();
}

void SpinArrows::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  place_arrows();
  update();
}

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
  // The model clears the group; Qt's own exclusivity would refuse to clear the
  // last selected button of a group.
  setAutoExclusive(false);
}

namespace {

constexpr char indicator_scale[] = "kestrel_indicator_scale";

// The desktop's style, with the boxes of option buttons and check boxes (and
// the gap to their caption) at a widget's own scale.
class ScaledIndicators : public QProxyStyle {
 public:
  ScaledIndicators() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    const int px = QProxyStyle::pixelMetric(m, o, w);
    if (!scales(m) || !w) return px;
    const double scale = w->property(indicator_scale).toDouble();
    return scale > 0 ? std::max(1, static_cast<int>(std::lround(px * scale))) : px;
  }

 private:
  static bool scales(PixelMetric m) {
    switch (m) {
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_RadioButtonLabelSpacing:
      case PM_CheckBoxLabelSpacing:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void scale_indicator(QAbstractButton& b, double scale) {
  static QStyle* const style = new ScaledIndicators;  // one for every button, for the run
  if (b.style() != style) b.setStyle(style);
  b.setProperty(indicator_scale, scale);
  b.update();
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  // Refused before the callback runs, so Qt never closes the window itself; without a callback the
  // close button does nothing.
  e->ignore();
  if (on_close) on_close();
}

}  // namespace kestrel::qt
