// The compositor question against the test run's X server: nobody owns the
// compositing selection there, until this test takes it the way a
// compositing manager does. It asks for screen 5, which no window of the
// other tests lives on, so programs started meanwhile still see no compositor.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/compositor_probe_linux.h"

namespace caldera {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

TEST(CompositorProbeTest, FollowsTheOwnerOfTheCompositingSelection) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the X server of the test run (xvfb-run)";
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  constexpr int screen = 5;
  EXPECT_FALSE(X11CompositorRunning(c, screen));

  const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t owner = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t selection = Atom(c, "_NET_WM_CM_S" + std::to_string(screen));
  xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
  EXPECT_TRUE(X11CompositorRunning(c, screen));

  xcb_destroy_window(c, owner);  // the selection goes with its window
  EXPECT_FALSE(X11CompositorRunning(c, screen));
  xcb_disconnect(c);
}

TEST(CompositorProbeTest, NoConnectionNoCompositor) { EXPECT_FALSE(X11CompositorRunning(nullptr, 0)); }

}  // namespace
}  // namespace caldera
