#pragma once
// Whether the windows can open at all, checked before Qt starts (Qt ends the
// process when its display plugin cannot connect).
namespace caldera {

enum class DisplayStatus {
  kAvailable,    // a display is set and, for X11, answers
  kNone,         // no DISPLAY, no WAYLAND_DISPLAY and no Qt platform chosen
  kUnreachable,  // DISPLAY is set but no X server answers there
};

// Holds its test connection to the X server until Release (or destruction):
// an X server resets when its last client leaves and refuses connections
// meanwhile, so the probe stays until Qt's own connection is up.
class DisplayProbe {
 public:
  DisplayProbe() = default;
  DisplayProbe(const DisplayProbe&) = delete;
  DisplayProbe& operator=(const DisplayProbe&) = delete;
  ~DisplayProbe() { Release(); }

  // Arguments are the values of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
  // (null or empty: unset). An explicitly chosen Qt platform other than xcb
  // is left to Qt.
  DisplayStatus Probe(const char* display, const char* waylandDisplay, const char* qtPlatform);
  void Release();

 private:
  bool ConnectX11(const char* display);

  void* library_ = nullptr;
  void* connection_ = nullptr;
};

}  // namespace caldera
