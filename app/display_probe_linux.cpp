#include "app/display_probe_linux.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace caldera {
namespace {

bool IsSet(const char* value) { return value && value[0] != '\0'; }

using Connect = void* (*)(const char*, int*);
using HasError = int (*)(void*);
using Disconnect = void (*)(void*);

// A server that is resetting refuses connections for a moment.
constexpr int kConnectAttempts = 10;
constexpr useconds_t kRetryPauseUs = 200000;

// The compositor a Wayland client tries when WAYLAND_DISPLAY is unset.
constexpr const char* kDefaultWaylandDisplay = "wayland-0";

}  // namespace

DisplayEnvironment DisplayEnvironment::FromProcess() {
  return {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"),
          std::getenv("XDG_RUNTIME_DIR")};
}

DisplayStatus DisplayProbe::Probe(const DisplayEnvironment& environment) {
  unreachable_.clear();
  refusal_.clear();
  if (IsSet(environment.qtPlatform)) return ProbeChosenPlatform(environment, environment.qtPlatform);
  if (IsSet(environment.waylandDisplay)) {
    // With no X server to fall back on, a silent compositor is the answer.
    const DisplayStatus wayland = ProbeWayland(environment);
    if (wayland == DisplayStatus::kAvailable || !IsSet(environment.display)) return wayland;
  }
  if (IsSet(environment.display)) return ProbeX11(environment.display);
  return DisplayStatus::kNone;
}

// Qt takes the first platform of a list that opens; only a single xcb or
// wayland choice (options after ':' aside) is checked here.
DisplayStatus DisplayProbe::ProbeChosenPlatform(const DisplayEnvironment& environment, const std::string& chosen) {
  const std::string platform = chosen.substr(0, chosen.find(':'));
  if (platform == "xcb") {
    if (IsSet(environment.display)) return ProbeX11(environment.display);
    return DisplayStatus::kUnreachable;
  }
  if (platform == "wayland" || platform == "wayland-egl") {
    DisplayEnvironment wayland = environment;
    if (!IsSet(wayland.waylandDisplay)) wayland.waylandDisplay = kDefaultWaylandDisplay;
    return ProbeWayland(wayland);
  }
  return DisplayStatus::kAvailable;
}

// A compositor listens on a Unix socket: WAYLAND_DISPLAY itself when it is a
// path, else that name in XDG_RUNTIME_DIR. The connect does not block, so a
// compositor that never accepts cannot hang the start.
DisplayStatus DisplayProbe::ProbeWayland(const DisplayEnvironment& environment) {
  const std::string name = environment.waylandDisplay;
  std::string path = name;
  if (!name.starts_with('/'))
    path = IsSet(environment.runtimeDir) ? std::string(environment.runtimeDir) + "/" + name : "";
  sockaddr_un address{};
  bool answers = false;
  if (!path.empty() && path.size() < sizeof(address.sun_path)) {
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0) {
      answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EAGAIN;
      close(fd);
    }
  }
  if (answers) return DisplayStatus::kAvailable;
  unreachable_ = name;
  return DisplayStatus::kUnreachable;
}

DisplayStatus DisplayProbe::ProbeX11(const char* display) {
  if (ConnectX11(display)) return DisplayStatus::kAvailable;
  unreachable_ = display;
  return DisplayStatus::kUnreachable;
}

namespace {

// libxcb writes the reason an X server gives for refusing a client
// ("Authorization required, ...") straight to fd 2. The probe runs before any
// other thread exists, so fd 2 is lent to a pipe for the call: what arrives
// there is the server's refusal, said once by the program's own message.
class Fd2Capture {
 public:
  Fd2Capture() {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(pipe_[1], STDERR_FILENO) < 0) Restore();
  }
  ~Fd2Capture() {
    Restore();
    if (pipe_[0] >= 0) close(pipe_[0]);
  }
  // Gives fd 2 back and returns what was written to it meanwhile.
  std::string Take() {
    Restore();
    std::string text;
    char chunk[512];
    for (ssize_t n; pipe_[0] >= 0 && (n = read(pipe_[0], chunk, sizeof(chunk))) > 0;) text.append(chunk, n);
    return text;
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (pipe_[1] >= 0) close(pipe_[1]);
    pipe_[1] = -1;
  }

  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  return text.substr(0, end);
}

}  // namespace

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
    Fd2Capture serverSays;
    void* connection = connect(display, nullptr);
    if (connection && hasError(connection) == 0) {
      connection_ = connection;
      return true;
    }
    if (connection) disconnect(connection);  // an xcb connection object exists even on error
    // A server that answered with a refusal says the same again.
    refusal_ = FirstLine(serverSays.Take());
    if (!refusal_.empty()) return false;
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
