#include "app/display_probe_linux.h"

#include <dlfcn.h>

#include <string_view>

namespace caldera {
namespace {

bool IsSet(const char* value) { return value && value[0] != '\0'; }

// libxcb is loaded at run time, so the program needs no X11 development files;
// Qt's xcb plugin loads the same library anyway.
bool X11ServerAnswers(const char* display) {
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!xcb) return true;  // cannot check here; Qt will tell
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  bool answers = true;
  if (connect && hasError && disconnect) {
    void* connection = connect(display, nullptr);
    answers = connection && hasError(connection) == 0;
    if (connection) disconnect(connection);
  }
  dlclose(xcb);
  return answers;
}

}  // namespace

DisplayStatus ProbeDisplay(const char* display, const char* waylandDisplay, const char* qtPlatform) {
  if (IsSet(qtPlatform) && !std::string_view(qtPlatform).starts_with("xcb")) return DisplayStatus::kAvailable;
  if (IsSet(display)) return X11ServerAnswers(display) ? DisplayStatus::kAvailable : DisplayStatus::kUnreachable;
  if (IsSet(qtPlatform)) return DisplayStatus::kUnreachable;  // xcb chosen, no DISPLAY
  return IsSet(waylandDisplay) ? DisplayStatus::kAvailable : DisplayStatus::kNone;
}

}  // namespace caldera
