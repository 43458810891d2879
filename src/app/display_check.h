#pragma once

#include <QString>

namespace vellumora::app {

// Empty when a window can be shown; otherwise one line saying why not. On
// Linux that is the case when no platform was chosen and neither an X11 nor
// a Wayland display is set.
QString missing_display_reason();

}  // namespace vellumora::app
