/*
 * Walks the window tree from the root of the first screen to find panels by their WM_CLASS, then
 * looks inside them for an embedded icon. One search goes to any depth and matches by process id;
 * the other takes the first small viewable child of a tint2 panel and reports its place. Both ask
 * the server again on each call and wait for every reply. A window that vanishes during the walk
 * yields an empty value and is passed over.
 */
#pragma once
// The icon a tray embedded (XEmbed): a small viewable window inside the
// panel's window, with its place on the screen; tint2's, or any panel's that
// holds a window of a given process.
#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace caldera::testing {

// Position in root window coordinates, size without the window's border.
struct X11IconRect {
  int x = 0, y = 0, width = 0, height = 0;
};

namespace x11_tray_detail {

// xcb hands out replies from malloc, so free releases them; a failed request leaves the pointer
// null.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// WM_CLASS holds two strings, instance then class, each ended by a NUL; this returns the second,
// or the whole value when there is no NUL. The length 256 counts 32-bit units, so up to 1024 bytes
// are read.
inline std::string ClassOf(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr),
      &std::free);
  if (!r || xcb_get_property_value_length(r.get()) <= 0) return {};
  const char* data = static_cast<const char*>(xcb_get_property_value(r.get()));
  const std::string both(data, size_t(xcb_get_property_value_length(r.get())));
  const auto nul = both.find('\0');
  // For "tint2\0Tint2\0" nul is 5, and reading from offset 6 to the closing NUL gives "Tint2".
  return nul == std::string::npos ? both : std::string(both.c_str() + nul + 1);
}

inline std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
  if (!r) return {};
  const xcb_window_t* kids = xcb_query_tree_children(r.get());
  // kids points into the reply, so the ids are copied out before r frees it.
  return std::vector<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r.get()));
}

// Depth first, appending to found. w itself is not tested, and the search goes on below a match,
// so nested windows of the same class are listed too.
inline void Find(xcb_connection_t* c, xcb_window_t w, const std::string& cls, std::vector<xcb_window_t>& found) {
  for (xcb_window_t child : Children(c, w)) {
    if (ClassOf(c, child) == cls) found.push_back(child);
    Find(c, child, cls, found);
  }
}

// 0 when the property is absent or not exactly one 32-bit CARDINAL.
inline uint32_t ProcessOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr), &std::free);
  if (!r || xcb_get_property_value_length(r.get()) != 4) return 0;
  return *static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
}

inline bool Viewable(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_get_window_attributes_reply_t> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
  return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

inline bool HoldsWindowOf(xcb_connection_t* c, xcb_window_t w, uint32_t pid, xcb_atom_t pidAtom) {
  for (xcb_window_t child : Children(c, w)) {
    if (ProcessOf(c, child, pidAtom) == pid && Viewable(c, child)) return true;
    // A child that fails the test is still searched, since the icon may sit in a wrapper window
    // with no process id of its own.
    if (HoldsWindowOf(c, child, pid, pidAtom)) return true;
  }
  return false;
}

}  // namespace x11_tray_detail

// Whether a panel window of class panelClass holds, somewhere inside it, a
// viewable window of the process pid (its _NET_WM_PID): an icon the panel's
// tray embedded. The manager's frames lie around top-level windows, never
// inside a panel, so a window of the process there is an embedded one.
inline bool PanelHoldsWindowOf(xcb_connection_t* c, const std::string& panelClass, pid_t pid) {
  using namespace x11_tray_detail;
  if (!c || xcb_connection_has_error(c)) return false;
  // 11 is the length of the name, which xcb takes without a terminating NUL.
  Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr),
                                      &std::free);
  if (!atom) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::vector<xcb_window_t> panels;
  Find(c, root, panelClass, panels);
  for (xcb_window_t panel : panels) {
    if (HoldsWindowOf(c, panel, uint32_t(pid), atom->atom)) return true;
  }
  return false;
}

inline std::optional<X11IconRect> EmbeddedTrayIcon(xcb_connection_t* c) {
  using namespace x11_tray_detail;
  if (!c || xcb_connection_has_error(c)) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::vector<xcb_window_t> panels;
  Find(c, root, "Tint2", panels);
  if (panels.empty()) Find(c, root, "tint2", panels);
  if (panels.empty()) return std::nullopt;
  for (xcb_window_t child : Children(c, panels[0])) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr), &std::free);
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr), &std::free);
    // Geometry gives a position relative to the parent; translating the child's own (0, 0) to the
    // root gives its place on the screen.
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, child, root, 0, 0), nullptr), &std::free);
    if (!a || !g || !t || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    // 48 x 48 still passes, 49 x 48 does not; a larger child is skipped and the search goes on.
    if (g->width <= 48 && g->height <= 48) return X11IconRect{t->dst_x, t->dst_y, g->width, g->height};
  }
  return std::nullopt;
}

}  // namespace caldera::testing
