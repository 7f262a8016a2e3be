/*
 * Reads and sets window properties, geometry and event masks with raw xcb requests on a connection
 * that is passed in and neither opened nor closed here. Queries block until the server answers,
 * and a missing reply turns into an empty list, XCB_NONE, nullopt or false. Changes are sent
 * without waiting for their outcome and need a flush to leave the client's buffer. Atoms for the
 * full-screen and above checks come from InternX11StateAtoms, which has to run before the
 * functions that take them; the others intern by name on each call.
 */
#include "ui/x11_desktop_linux.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace caldera {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// xcb hands out replies allocated with malloc and leaves freeing them to the caller. A null reply,
// which means the request failed, is held just as well.
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* Conn(void* c) { return static_cast<xcb_connection_t*>(c); }

xcb_window_t Root(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem ? it.data->root : XCB_NONE;
}

// Blocks for one round trip per name. The 0 is only_if_exists, so an atom nobody has used yet is
// created rather than answered as none.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
  return r ? r->atom : XCB_NONE;
}

// The 32-bit items of a property, at most 4096 of them.
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr));
  // A property the window lacks comes back as a reply with format 0, so it ends here as an empty
  // list too.
  if (!r || r->format != 32) return {};
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  // The value length is in bytes: 12 bytes make 3 items.
  return std::vector<uint32_t>(data, data + xcb_get_property_value_length(r.get()) / 4);
}

bool Holds(const std::vector<uint32_t>& items, uint32_t item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Asks the window manager to add up to two states to a mapped window's
// _NET_WM_STATE.
void AskToAddStates(xcb_connection_t* c, xcb_window_t window, xcb_atom_t stateProperty, xcb_atom_t first,
                    xcb_atom_t second = XCB_NONE) {
  // The second state may stay XCB_NONE, which the window manager reads as no second one.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = stateProperty;
  event.data.data32[0] = 1;  // add
  event.data.data32[1] = first;
  event.data.data32[2] = second;
  event.data.data32[3] = 1;  // a normal program
  // Sent to the root with the substructure masks because that is where the window manager listens;
  // sent to the window itself, it would not reach the manager.
  xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

// The class part of WM_CLASS ("instance\0class\0").
std::string ClassOf(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!r || r->format != 8) return {};
  const char* data = static_cast<const char*>(xcb_get_property_value(r.get()));
  const int length = xcb_get_property_value_length(r.get());
  // For "a\0bc\0" the length is 5 and the first nul is at 1, so the class starts at 2 with 3 bytes
  // left, and strnlen cuts it to "bc". A value without a nul, or with nothing behind it, gives an
  // empty class. The bound matters because the final nul is up to the program that set the
  // property.
  const void* nul = std::memchr(data, 0, size_t(length));
  if (!nul) return {};
  const char* cls = static_cast<const char*>(nul) + 1;
  const int rest = int(data + length - cls);
  if (rest <= 0) return {};
  return std::string(cls, strnlen(cls, size_t(rest)));
}

// Geometry gives a position relative to the parent, which may be a window manager's frame, so the
// window's own origin is translated to the root instead. Either reply fails if the window has
// gone.
std::optional<X11Rect> RectOnRoot(xcb_connection_t* c, xcb_window_t w, xcb_window_t root) {
  Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
  Reply<xcb_translate_coordinates_reply_t> t(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
  if (!g || !t) return std::nullopt;
  return X11Rect{t->dst_x, t->dst_y, g->width, g->height};
}

// Client windows: the window manager's list, else the root's children and
// their children (the frames of a reparenting manager).
std::vector<uint32_t> ClientWindows(xcb_connection_t* c, xcb_window_t root) {
  std::vector<uint32_t> list = Cardinals(c, root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  if (!list.empty()) return list;
  std::vector<uint32_t> found;
  Reply<xcb_query_tree_reply_t> top(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
  if (!top) return found;
  const xcb_window_t* children = xcb_query_tree_children(top.get());
  for (int i = 0; i < xcb_query_tree_children_length(top.get()); ++i) {
    // The child itself is kept as well, since without a reparenting manager it is the client
    // window.
    found.push_back(children[i]);
    Reply<xcb_query_tree_reply_t> inner(xcb_query_tree_reply(c, xcb_query_tree(c, children[i]), nullptr));
    if (!inner) continue;
    const xcb_window_t* grand = xcb_query_tree_children(inner.get());
    found.insert(found.end(), grand, grand + xcb_query_tree_children_length(inner.get()));
  }
  return found;
}

// Right and bottom edges are exclusive: x 0 with width 100 covers 0 to 99.
bool Covers(X11Rect r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

}  // namespace

// True means the request was sent, not that the server accepted it. The name is stored twice, each
// with its nul, so ClassOf finds it in the second place.
bool SetX11WindowClass(void* connection, uint32_t window, const std::string& className) {
  xcb_connection_t* c = Conn(connection);
  if (!c || !window) return false;
  std::string value = className;
  value.push_back('\0');
  value += className;
  value.push_back('\0');
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(value.size()),
                      value.data());
  xcb_flush(c);
  return true;
}

void KeepX11WindowOffTaskList(void* connection, uint32_t window) {
  xcb_connection_t* c = Conn(connection);
  if (!c || !window) return;
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t skipPager = Atom(c, "_NET_WM_STATE_SKIP_PAGER");
  // The property is replaced as a whole below, so the states already there are read first and
  // carried over, and neither atom is added twice.
  std::vector<uint32_t> atoms = Cardinals(c, window, state, XCB_ATOM_ATOM);
  for (xcb_atom_t a : {skipTaskbar, skipPager}) {
    if (!Holds(atoms, a)) atoms.push_back(a);
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
  // A mapped window changes state only through the window manager.
  AskToAddStates(c, window, state, skipTaskbar, skipPager);
}

void AskX11WindowAbove(void* connection, const X11StateAtoms& atoms, uint32_t window) {
  xcb_connection_t* c = Conn(connection);
  if (c && window) AskToAddStates(c, window, atoms.state, atoms.stateAbove);
}

std::optional<X11Found> FindX11TopLevel(void* connection, const std::string& className, uint32_t except) {
  xcb_connection_t* c = Conn(connection);
  if (!c) return std::nullopt;
  const xcb_window_t root = Root(c);
  for (uint32_t w : ClientWindows(c, root)) {
    // The class must match exactly. A window that vanishes before its rectangle is read is passed
    // over and the search goes on.
    if (w == except || ClassOf(c, w) != className) continue;
    if (auto rect = RectOnRoot(c, w, root)) return X11Found{w, *rect};
  }
  return std::nullopt;
}

void MoveX11Window(void* connection, uint32_t window, X11Rect rect) {
  xcb_connection_t* c = Conn(connection);
  if (!c || !window) return;
  // xcb expects the values in the order of the mask bits, lowest first: x, y, width, height. A
  // negative x or y survives the unsigned cast, as the server reads it back as signed.
  const uint32_t values[] = {uint32_t(rect.x), uint32_t(rect.y), uint32_t(rect.width), uint32_t(rect.height)};
  xcb_configure_window(c, window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(c);
}

uint32_t X11RootWindow(void* connection) {
  xcb_connection_t* c = Conn(connection);
  return c ? Root(c) : XCB_NONE;
}

X11StateAtoms InternX11StateAtoms(void* connection) {
  xcb_connection_t* c = Conn(connection);
  X11StateAtoms atoms;
  if (!c) return atoms;
  const std::pair<uint32_t*, const char*> names[] = {{&atoms.activeWindow, "_NET_ACTIVE_WINDOW"},
                                                     {&atoms.windowType, "_NET_WM_WINDOW_TYPE"},
                                                     {&atoms.windowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
                                                     {&atoms.state, "_NET_WM_STATE"},
                                                     {&atoms.stateFullScreen, "_NET_WM_STATE_FULLSCREEN"},
                                                     {&atoms.stateAbove, "_NET_WM_STATE_ABOVE"}};
  // All requests first, then the replies: one round trip in all.
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const auto& [atom, name] : names) cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
  // Cookies were pushed in the order of names, so index i pairs each reply with its field. A
  // failed one leaves XCB_NONE there.
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookies[i], nullptr));
    *names[i].first = r ? r->atom : XCB_NONE;
  }
  return atoms;
}

uint32_t X11ActiveWindow(void* connection, const X11StateAtoms& atoms) {
  xcb_connection_t* c = Conn(connection);
  if (!c) return XCB_NONE;
  const std::vector<uint32_t> active = Cardinals(c, Root(c), atoms.activeWindow, XCB_ATOM_WINDOW);
  return active.empty() ? XCB_NONE : active[0];
}

bool X11WindowIsFullScreen(void* connection, const X11StateAtoms& atoms, uint32_t window, X11Rect screen) {
  xcb_connection_t* c = Conn(connection);
  if (!c || !window) return false;
  const xcb_window_t root = Root(c);
  if (window == root) return false;
  // Tested before the state and the geometry, because a desktop window normally fills the screen
  // and would pass the corner test.
  if (Holds(Cardinals(c, window, atoms.windowType, XCB_ATOM_ATOM), atoms.windowTypeDesktop)) return false;
  if (Holds(Cardinals(c, window, atoms.state, XCB_ATOM_ATOM), atoms.stateFullScreen)) return true;
  const std::optional<X11Rect> rect = RectOnRoot(c, window, root);
  if (!rect || screen.width <= 1 || screen.height <= 1) return false;
  // A 1920x1080 screen at 0,0 gives x 1 and 1919, y 1 and 1079. A window of 1920x1040 at 0,0 ends
  // at y 1039 and misses the bottom points, so a maximised window beside a panel does not count.
  // Screens of one pixel or less leave no such points and were refused above.
  const int left = screen.x + 1, top = screen.y + 1;
  const int right = screen.x + screen.width - 1, bottom = screen.y + screen.height - 1;
  return Covers(*rect, left, top) && Covers(*rect, left, bottom) && Covers(*rect, right, top) &&
         Covers(*rect, right, bottom);
}

bool X11WindowIsAbove(void* connection, const X11StateAtoms& atoms, uint32_t window) {
  xcb_connection_t* c = Conn(connection);
  return c && window && Holds(Cardinals(c, window, atoms.state, XCB_ATOM_ATOM), atoms.stateAbove);
}

std::optional<uint32_t> X11FollowWindowChanges(void* connection, uint32_t window) {
  xcb_connection_t* c = Conn(connection);
  if (!c || !window) return std::nullopt;
  Reply<xcb_get_window_attributes_reply_t> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  if (!a) return std::nullopt;
  const uint32_t wanted = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // With both bits already selected nothing is changed, and nullopt keeps the caller from later
  // taking away events that something else on this connection asked for.
  if ((a->your_event_mask & wanted) == wanted) return std::nullopt;
  // Setting the event mask replaces this client's whole selection on the window, so the earlier
  // bits must be kept in.
  const uint32_t mask = a->your_event_mask | wanted;
  // Sent as checked with the reply discarded, so an error for a window destroyed meanwhile is
  // dropped instead of turning up in the event queue.
  xcb_discard_reply(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask).sequence);
  xcb_flush(c);
  return a->your_event_mask;
}

// Overwrites the whole mask, so bits selected on the window since X11FollowWindowChanges are lost
// as well.
void X11RestoreEventMask(void* connection, uint32_t window, uint32_t mask) {
  xcb_connection_t* c = Conn(connection);
  if (!c || !window) return;
  xcb_discard_reply(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask).sequence);
  xcb_flush(c);
}

}  // namespace caldera
