// Where windows stand and how large they are drawn, as on any desktop: the
// main window fits the screen it opens on, a secondary window opens centred
// over the window it belongs to, and nothing opens outside the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kestrel::qt {

// The scale a window's documented layout is drawn at so that the window fits
// `room`: 1 when it fits as laid out, smaller when it does not. `extra` is
// what the window needs beside its layout at any scale (its menu bar and
// status line, the window manager's frame).
double fitting_scale(QSize layout, QSize extra, QSize room);

// The largest scale at which `layout` fits into `client`, keeping its proportions.
double scale_within(QSize layout, QSize client);

// Where a window of `size` (frame included) stands centred over `owner`'s
// frame, moved back inside `available` where it would stand out.
QPoint centred_over(const QRect& owner, const QSize& size, const QRect& available);

// Moves `window` to stand centred over `owner` on the owner's screen, inside
// that screen's available geometry.
void move_over(QWidget& window, const QWidget& owner);

}  // namespace kestrel::qt
