// How the control model's measures and colours become pixels, fonts and Qt colours.
//
// The windows were laid out in twips for a 96 dpi screen (15 twips to the pixel)
// with an 8.25 point sans-serif font. Today's screens are denser, so every window
// is drawn a quarter larger: 12 twips to the pixel, fonts scaled by the same factor
// and given in pixels so the layout does not depend on the screen's reported dpi.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include "ui/control.hpp"

namespace kestrel::qt {

inline constexpr int twips_per_pixel = 12;
// Font size used where a control does not name one.
inline constexpr double default_points = 8.25;

int to_px(int twips);
// The same at a window's own scale (a window drawn smaller to fit its screen).
int to_px(int twips, double scale);
// The sans-serif font at the given size (0: the default size), scaled like the
// layout and by the window's own scale.
QFont control_font(int points, bool strike_through = false, double scale = 1.0);
// The desktop's font for `w`, `scale` times its size; at 1 or more, a font that
// sets nothing, so `w` goes on following the desktop's.
QFont desktop_font_scaled(const QWidget& w, double scale);
// Packed RGB (red in the low byte) as a QColor. `fallback` stands in for
// colour::none; the palette's window colour for colour::window_background.
QColor to_qcolor(ui::Rgb c, const QColor& fallback);

}  // namespace kestrel::qt
