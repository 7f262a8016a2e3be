#pragma once
// A window's pixels as the X server holds them (GetImage: no server grab, no
// helper process), for tests that look at what a window shows.
#include <xcb/xcb.h>

#include <QImage>

#include <cstdlib>
#include <memory>

namespace caldera::testing {

// width x height from the window's origin; a size of 0 takes the window's
// own. Null when the window is gone or its pixels are not 32 bits.
inline QImage PhotographWindow(xcb_connection_t* connection, xcb_window_t window, int width = 0, int height = 0) {
  if (!connection || xcb_connection_has_error(connection)) return {};
  if (width <= 0 || height <= 0) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!geometry) return {};
    width = geometry->width;
    height = geometry->height;
  }
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
      xcb_get_image_reply(
          connection,
          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
          nullptr),
      &std::free);
  if (!image || xcb_get_image_data_length(image.get()) != width * height * 4) return {};
  return QImage(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32).copy();
}

}  // namespace caldera::testing
