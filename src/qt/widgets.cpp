#include "qt/widgets.hpp"

#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace kestrel::qt {

namespace {

// A caption with its access letter underlined; disabled captions are drawn
// etched, so they stay readable on any background.
void draw_caption(QPainter& p, const QRect& r, int flags, const QWidget* w, const QString& text,
                  QPalette::ColorRole role) {
  flags |= Qt::TextShowMnemonic;
  p.setFont(w->font());
  if (w->isEnabled()) {
    p.setPen(w->palette().color(role));
    p.drawText(r, flags, text);
    return;
  }
  p.setPen(w->palette().color(QPalette::Light));
  p.drawText(r.translated(1, 1), flags, text);
  p.setPen(w->palette().color(QPalette::Disabled, QPalette::Dark));
  p.drawText(r, flags, text);
}

}  // namespace

void FrameBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  const int line = fm.height() / 2;
  const QRect outline(0, line, width() - 2, height() - line - 2);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(outline);
  p.setPen(palette().color(QPalette::Light));
  p.drawRect(outline.translated(1, 1));
  const QString t = title();
  if (t.isEmpty()) return;
  QString shown = t;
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
  const bool raised = look_ == Look::Raised && !pressed_;
  setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
  setLineWidth(look_ == Look::Raised ? 2 : 1);
}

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
  QRect r = contentsRect().adjusted(2, 0, -2, 0);
  if (pressed_) r.translate(1, 1);
  draw_caption(p, r, flags, this, text(), foregroundRole());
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

void GaugeWidget::set_reading(double value, int lo, int hi) {
  value_ = value;
  set_scale(lo, hi);
}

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

void GraphWidget::set_points(std::vector<double> points, int lo, int hi) {
  points_ = std::move(points);
  set_scale(lo, hi);
}

void GraphWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF inner = contentsRect().adjusted(2, 2, -2, -2);
  p.fillRect(contentsRect(), back_);
  // Quarter lines, as on a chart recorder.
  p.setPen(QPen(back_.lightness() > 128 ? QColor(200, 200, 200) : QColor(80, 80, 80), 0));
  for (int i = 1; i < 4; ++i) {
    const double y = inner.top() + inner.height() * i / 4.0;
    p.drawLine(QPointF(inner.left(), y), QPointF(inner.right(), y));
  }
  std::vector<double> ys;
  for (double y : points_)
    if (std::isfinite(y)) ys.push_back(y);
  if (!ys.empty()) {
    double lo = lo_, hi = hi_;
    if (hi <= lo) {
      auto [mn, mx] = std::minmax_element(ys.begin(), ys.end());
      lo = *mn;
      hi = *mx;
      if (hi <= lo) hi = lo + 1;
    }
    QPainterPath path;
    const double step = ys.size() > 1 ? inner.width() / static_cast<double>(ys.size() - 1) : 0;
    for (std::size_t i = 0; i < ys.size(); ++i) {
      const double share = std::clamp((ys[i] - lo) / (hi - lo), 0.0, 1.0);
      const QPointF pt(inner.left() + step * static_cast<double>(i),
                       inner.bottom() - share * inner.height());
      if (i == 0)
        path.moveTo(pt);
      else
        path.lineTo(pt);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fore_, 1.5));
    if (ys.size() == 1)
      p.drawPoint(path.currentPosition());
    else
      p.drawPath(path);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  drawFrame(&p);
}

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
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

void SpinArrows::resizeEvent(QResizeEvent*) {
  const int w = width(), h = height();
  if (h >= w) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setGeometry(0, 0, w, h / 2);
    down_->setGeometry(0, h / 2, w, h - h / 2);
  } else {
    down_->setArrowType(Qt::LeftArrow);
    up_->setArrowType(Qt::RightArrow);
    down_->setGeometry(0, 0, w / 2, h);
    up_->setGeometry(w / 2, 0, w - w / 2, h);
  }
}

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
  // The model clears the group; Qt's own exclusivity would refuse to clear the
  // last selected button of a group.
  setAutoExclusive(false);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (on_close) on_close();
}

}  // namespace kestrel::qt
