// Whether the windows have a display to open on, asked before Qt is started:
// without one, Qt's platform plugin aborts the program with no word of --headless.
#pragma once

#include <string>

#include "platform/services.hpp"

namespace kestrel::qt {

// The line to say when no platform the windows could use has its display:
// `platform` is -platform's value (empty when not given, and QT_QPA_PLATFORM is
// read instead), `x_display` is -display's; a variable set empty counts as unset.
// Empty when the windows can open.
std::string missing_display(const std::string& platform, const std::string& x_display,
                            const platform::Environment& env);

}  // namespace kestrel::qt
