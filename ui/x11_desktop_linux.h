#pragma once
// What the floating strip asks of an X11 desktop: its own window class and
// pager/task-list exclusion, the sibling strip found by its class, moving
// that sibling, and whether the active window is a full-screen program.
// Each takes the xcb connection as xcb_connection_t*; a null connection or a
// failed request answers "no".
#include <cstdint>
#include <optional>
#include <string>

namespace caldera {

struct X11Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Sets WM_CLASS (instance and class both) of an unmapped or mapped window.
bool SetX11WindowClass(void* connection, uint32_t window, const std::string& className);
// Keeps the window off the task list and the pager: _NET_WM_STATE before it
// is mapped and a request to the window manager afterwards.
void KeepX11WindowOffTaskList(void* connection, uint32_t window);
// Asks the window manager to keep the window above others, unless its state
// says so already (a needless request restacks every window on the screen).
void KeepX11WindowAbove(void* connection, uint32_t window);
// A top-level client window of that WM_CLASS class other than except, with
// its rectangle on the root window.
struct X11Found {
  uint32_t window = 0;
  X11Rect rect;
};
std::optional<X11Found> FindX11TopLevel(void* connection, const std::string& className, uint32_t except);
// Asks for the window to be put at rect.
void MoveX11Window(void* connection, uint32_t window, X11Rect rect);
// The active window is full screen: it has _NET_WM_STATE_FULLSCREEN, or it
// covers the four points one pixel inside the corners of screen. The desktop
// window and own never count.
bool X11FullScreenAppActive(void* connection, X11Rect screen, uint32_t own);

}  // namespace caldera
