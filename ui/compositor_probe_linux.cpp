/*
 * Finds out whether a compositing manager runs in two blocking round trips to the X server: the
 * selection's atom by name, then that atom's owner.
 */
#include "ui/compositor_probe_linux.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace caldera {

bool X11CompositorRunning(void* xcbConnection, int screen) {
  auto* connection = static_cast<xcb_connection_t*>(xcbConnection);
  if (!connection || xcb_connection_has_error(connection)) return false;
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  // The 1 is only-if-exists: an unknown name gives XCB_ATOM_NONE instead of creating an atom. The
  // caller owns xcb's replies and must free them.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;  // nobody ever claimed it
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

}  // namespace caldera
