#pragma once
// Whether the windows can open at all, checked before Qt starts (Qt ends the
// process when its display plugin cannot connect).
namespace caldera {

enum class DisplayStatus {
  kAvailable,    // a display is set and, for X11, answers
  kNone,         // no DISPLAY, no WAYLAND_DISPLAY and no Qt platform chosen
  kUnreachable,  // DISPLAY is set but no X server answers there
};

// Arguments are the values of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// (null or empty: unset). An explicitly chosen Qt platform other than xcb is
// left to Qt.
DisplayStatus ProbeDisplay(const char* display, const char* waylandDisplay, const char* qtPlatform);

}  // namespace caldera
