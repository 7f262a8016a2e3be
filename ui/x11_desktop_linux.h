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
  bool operator==(const X11Rect&) const = default;
};

// The first screen's root window; 0 without a connection.
uint32_t X11RootWindow(void* connection);

// The atoms the full-screen and above rules read, interned in one round trip.
struct X11StateAtoms {
  uint32_t activeWindow = 0, windowType = 0, windowTypeDesktop = 0, state = 0, stateFullScreen = 0, stateAbove = 0;
};
X11StateAtoms InternX11StateAtoms(void* connection);

// Sets WM_CLASS (instance and class both) of an unmapped or mapped window.
bool SetX11WindowClass(void* connection, uint32_t window, const std::string& className);
// Keeps the window off the task list and the pager: _NET_WM_STATE before it
// is mapped and a request to the window manager afterwards.
void KeepX11WindowOffTaskList(void* connection, uint32_t window);
// Asks the window manager to keep the window above others.
void AskX11WindowAbove(void* connection, const X11StateAtoms& atoms, uint32_t window);
// A top-level client window of that WM_CLASS class other than except, with
// its rectangle on the root window.
struct X11Found {
  uint32_t window = 0;
  X11Rect rect;
};
std::optional<X11Found> FindX11TopLevel(void* connection, const std::string& className, uint32_t except);
// Asks for the window to be put at rect.
void MoveX11Window(void* connection, uint32_t window, X11Rect rect);
// The root window's _NET_ACTIVE_WINDOW; 0 when there is none.
uint32_t X11ActiveWindow(void* connection, const X11StateAtoms& atoms);
// The window is a full-screen program: it has _NET_WM_STATE_FULLSCREEN, or it
// covers the four points one pixel inside the corners of screen. The desktop
// window never counts.
bool X11WindowIsFullScreen(void* connection, const X11StateAtoms& atoms, uint32_t window, X11Rect screen);
// The window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE.
bool X11WindowIsAbove(void* connection, const X11StateAtoms& atoms, uint32_t window);
// Adds property and structure changes to the events this client hears from
// the window. Answers the mask it had before, or nullopt when the window
// already sent them (or is gone), so there is nothing to give back.
std::optional<uint32_t> X11FollowWindowChanges(void* connection, uint32_t window);
// Puts back a mask X11FollowWindowChanges answered; a window gone meanwhile
// is no error.
void X11RestoreEventMask(void* connection, uint32_t window, uint32_t mask);

}  // namespace caldera
