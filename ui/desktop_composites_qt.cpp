/*
 * Takes every platform but xcb as compositing, and on X11 asks the selection probe about the
 * screen that DISPLAY names.
 */
#include "ui/desktop_composites_qt.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/compositor_probe_linux.h"

namespace caldera {
namespace {

// The screen number of DISPLAY (":0.1" -> 1).
int X11ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  if (!display) return 0;
  const std::string_view text(display);
  const auto colon = text.rfind(':');
  const auto dot = text.rfind('.');
  // A dot counts only after the last colon: "a.b:0" has one in its host part alone and gives
  // screen 0.
  if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon) return 0;
  return std::atoi(std::string(text.substr(dot + 1)).c_str());
}

}  // namespace

bool DesktopComposites() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;  // Wayland, off-screen
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Without the native X11 interface the answer is false.
  return x11 && X11CompositorRunning(x11->connection(), X11ScreenNumber());
}

}  // namespace caldera
