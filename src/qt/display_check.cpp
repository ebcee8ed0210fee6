#include "qt/display_check.hpp"

#include <QString>
#include <QStringList>

namespace kestrel::qt {

namespace {

// Can the plugin of this name (its arguments after ':' left off) start here?
// The X11 plugin needs an X display and the Wayland ones a compositor's socket;
// the others (offscreen, minimal, vnc, eglfs, linuxfb, ...) need neither.
bool plugin_can_start(const QString& entry, bool x_display, bool wayland_display) {
  const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
  if (name == QLatin1String("xcb")) return x_display;
  if (name.startsWith(QLatin1String("wayland"))) return wayland_display;
  return true;
}

std::string value(const platform::Environment& env, const char* name) {
  return env.get(name).value_or(std::string{});
}

}  // namespace

std::string missing_display(const std::string& platform, const std::string& x_display,
                            const platform::Environment& env) {
  const bool has_x = !x_display.empty() || !value(env, "DISPLAY").empty();
  const bool has_wayland = !value(env, "WAYLAND_DISPLAY").empty();
  // -platform wins over QT_QPA_PLATFORM; either may list fallbacks, "wayland;xcb".
  const std::string chosen = !platform.empty() ? platform : value(env, "QT_QPA_PLATFORM");
  const QStringList plugins =
      QString::fromStdString(chosen).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  bool can_start = plugins.isEmpty() && (has_x || has_wayland);
  for (const QString& plugin : plugins)
    can_start = can_start || plugin_can_start(plugin, has_x, has_wayland);
  if (can_start) return {};
  return "no display to open the windows on: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), "
         "or run without windows with --headless";
}

}  // namespace kestrel::qt
