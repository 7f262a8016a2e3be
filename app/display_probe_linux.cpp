#include "app/display_probe_linux.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string_view>

namespace caldera {
namespace {

bool IsSet(const char* value) { return value && value[0] != '\0'; }

using Connect = void* (*)(const char*, int*);
using HasError = int (*)(void*);
using Disconnect = void (*)(void*);

// A server that is resetting refuses connections for a moment.
constexpr int kConnectAttempts = 10;
constexpr useconds_t kRetryPauseUs = 200000;

}  // namespace

DisplayStatus DisplayProbe::Probe(const char* display, const char* waylandDisplay, const char* qtPlatform) {
  if (IsSet(qtPlatform) && !std::string_view(qtPlatform).starts_with("xcb")) return DisplayStatus::kAvailable;
  if (IsSet(display)) return ConnectX11(display) ? DisplayStatus::kAvailable : DisplayStatus::kUnreachable;
  if (IsSet(qtPlatform)) return DisplayStatus::kUnreachable;  // xcb chosen, no DISPLAY
  return IsSet(waylandDisplay) ? DisplayStatus::kAvailable : DisplayStatus::kNone;
}

// libxcb is loaded at run time, so the program needs no X11 development files;
// Qt's xcb plugin loads the same library anyway.
bool DisplayProbe::ConnectX11(const char* display) {
  Release();
  library_ = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library_) return true;  // cannot check here; Qt will tell
  const auto connect = reinterpret_cast<Connect>(dlsym(library_, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(dlsym(library_, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library_, "xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return true;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (attempt > 0) usleep(kRetryPauseUs);
    void* connection = connect(display, nullptr);
    if (connection && hasError(connection) == 0) {
      connection_ = connection;
      return true;
    }
    if (connection) disconnect(connection);  // an xcb connection object exists even on error
  }
  return false;
}

void DisplayProbe::Release() {
  if (connection_) reinterpret_cast<Disconnect>(dlsym(library_, "xcb_disconnect"))(connection_);
  if (library_) dlclose(library_);
  connection_ = nullptr;
  library_ = nullptr;
}

}  // namespace caldera
