#pragma once
// Whether the windows can open at all, checked before Qt starts (Qt ends the
// process when its display plugin cannot connect).
#include <string>

namespace caldera {

enum class DisplayStatus {
  kAvailable,    // a display is set and answers, or Qt was told to use another platform
  kNone,         // no DISPLAY, no WAYLAND_DISPLAY and no Qt platform chosen
  kUnreachable,  // a display is set but nothing answers there
};

// The environment variables that choose the display (null or empty: unset).
struct DisplayEnvironment {
  const char* display = nullptr;         // DISPLAY
  const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
  const char* qtPlatform = nullptr;      // QT_QPA_PLATFORM
  const char* runtimeDir = nullptr;      // XDG_RUNTIME_DIR, where a relative WAYLAND_DISPLAY lies
  static DisplayEnvironment FromProcess();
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

  // Checks the display Qt will open: Wayland first when WAYLAND_DISPLAY is
  // set, as Qt tries it first, then X11. An explicitly chosen Qt platform
  // other than xcb or wayland is left to Qt.
  DisplayStatus Probe(const DisplayEnvironment& environment);
  void Release();
  // The display that did not answer, after kUnreachable.
  const std::string& unreachableDisplay() const { return unreachable_; }
  // After kUnreachable: the reason the X server gave for refusing the
  // connection (no authorisation, too many clients), empty when none answered.
  const std::string& refusal() const { return refusal_; }

 private:
  DisplayStatus ProbeChosenPlatform(const DisplayEnvironment& environment, const std::string& chosen);
  DisplayStatus ProbeWayland(const DisplayEnvironment& environment);
  DisplayStatus ProbeX11(const char* display);
  bool ConnectX11(const char* display);

  void* library_ = nullptr;
  void* connection_ = nullptr;
  std::string unreachable_;
  std::string refusal_;
};

}  // namespace caldera
