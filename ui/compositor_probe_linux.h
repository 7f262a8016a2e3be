#pragma once
// Whether an X11 screen has a compositing manager, which per-pixel window
// transparency needs: one owns the _NET_WM_CM_S<screen> selection.
namespace caldera {

// xcbConnection is an xcb_connection_t*; false when it is null or the
// question cannot be asked.
bool X11CompositorRunning(void* xcbConnection, int screen);

}  // namespace caldera
