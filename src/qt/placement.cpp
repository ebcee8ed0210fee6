#include "qt/placement.hpp"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kestrel::qt {

double fitting_scale(QSize layout, QSize extra, QSize room) {
  return std::min(1.0, scale_within(layout, room - extra));
}

double scale_within(QSize layout, QSize client) {
  if (layout.width() <= 0 || layout.height() <= 0) return 1.0;
  // A window is never drawn smaller than a tenth of its layout, however small the room.
  const double across = static_cast<double>(client.width()) / layout.width();
  const double down = static_cast<double>(client.height()) / layout.height();
  return std::max(0.1, std::min(across, down));
}

QPoint centred_over(const QRect& owner, const QSize& size, const QRect& available) {
  QPoint at = owner.center() - QPoint(size.width() / 2, size.height() / 2);
  if (!available.isValid()) return at;
  at.setX(std::min(at.x(), available.right() + 1 - size.width()));
  at.setY(std::min(at.y(), available.bottom() + 1 - size.height()));
  return {std::max(at.x(), available.left()), std::max(at.y(), available.top())};
}

void move_over(QWidget& window, const QWidget& owner) {
  const QScreen* screen = owner.screen();
  window.move(centred_over(owner.frameGeometry(), window.frameGeometry().size(),
                           screen ? screen->availableGeometry() : QRect()));
}

}  // namespace kestrel::qt
