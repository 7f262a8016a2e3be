// Sends WM_DELETE_WINDOW to the X11 window given in decimal.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A blocking round trip. The 0 is only_if_exists, so a name no client has used yet is created
// rather than refused; a failed request gives XCB_ATOM_NONE.
xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: caldera_x11_close WINDOW\n");
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 10));
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even when it fails, so the error state is tested here, not null.
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "caldera_x11_close: no X server\n");
    return 1;
  }
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Intern(connection, "WM_PROTOCOLS");
  event.data.data32[0] = Intern(connection, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  const auto cookie =
      xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // Waits for the server's verdict, so the event has been processed before the disconnect, and a
  // bad window id becomes exit status 1. Status 0 means the event was accepted, not that the
  // window closed.
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  const int status = error ? 1 : 0;
  std::free(error);
  xcb_disconnect(connection);
  return status;
}
