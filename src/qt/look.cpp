#include "qt/look.hpp"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace kestrel::qt {

int to_px(int twips) { return to_px(twips, 1.0); }

int to_px(int twips, double scale) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * scale / twips_per_pixel));
}

QFont control_font(int points, bool strike_through, double scale) {
  // The layout was drawn for a narrow sans serif; fonts with Arial's or
  // Helvetica's widths keep the captions inside their frames. Any sans serif will do.
  QFont f;
  f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                 QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                 QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  f.setStyleHint(QFont::SansSerif);
  const double pt = points > 0 ? points : default_points;
  // A point is 20 twips.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * 20.0 * scale / twips_per_pixel))));
  f.setStrikeOut(strike_through);
  return f;
}

QFont desktop_font_scaled(const QWidget& w, double scale) {
  if (scale >= 1.0) return QFont();  // inherits the desktop's, as if never set
  QFont f = QApplication::font(&w);
  if (f.pointSizeF() > 0)
    f.setPointSizeF(std::max(1.0, f.pointSizeF() * scale));
  else
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * scale))));
  return f;
}

QColor to_qcolor(ui::Rgb c, const QColor& fallback) {
  if (c == ui::colour::none) return fallback;
  if (c == ui::colour::window_background) return QApplication::palette().color(QPalette::Window);
  // Anything else with bits above the blue byte is not a colour the radio program writes.
  if (c > 0x00FFFFFFu) return fallback;
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace kestrel::qt
