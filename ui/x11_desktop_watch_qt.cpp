#include "ui/x11_desktop_watch_qt.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>

namespace caldera {

X11DesktopWatch::X11DesktopWatch(void* connection) : connection_(connection), atoms_(InternX11StateAtoms(connection)) {
  // Qt hears the root's property changes already; this only makes sure, and
  // the root keeps the addition for as long as the connection lasts.
  X11FollowWindowChanges(connection_, X11RootWindow(connection_));
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11DesktopWatch::~X11DesktopWatch() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (lentMask_) X11RestoreEventMask(connection_, followed_, *lentMask_);
}

// Hears the active window's own changes too, and gives the previous one back
// the mask it had.
void X11DesktopWatch::Follow(uint32_t window) {
  if (window == followed_) return;
  if (lentMask_) X11RestoreEventMask(connection_, followed_, *lentMask_);
  followed_ = window;
  lentMask_ = window ? X11FollowWindowChanges(connection_, window) : std::nullopt;
}

void X11DesktopWatch::SetOwn(uint32_t own) {
  if (own == own_) return;
  own_ = own;
  activeChanged_ = ownStateChanged_ = true;
}

bool X11DesktopWatch::FullScreenAppActive(X11Rect screen, uint32_t own) {
  SetOwn(own);
  if (!activeChanged_ && askedScreen_ && *askedScreen_ == screen) return fullScreen_;
  // Cleared before asking: an event arriving meanwhile asks again next time.
  activeChanged_ = false;
  askedScreen_ = screen;
  const uint32_t active = X11ActiveWindow(connection_, atoms_);
  Follow(active == own_ ? 0 : active);
  fullScreen_ = followed_ && X11WindowIsFullScreen(connection_, atoms_, followed_, screen);
  return fullScreen_;
}

void X11DesktopWatch::KeepAbove(uint32_t own) {
  SetOwn(own);
  if (ownStateChanged_) {
    ownStateChanged_ = false;
    above_ = X11WindowIsAbove(connection_, atoms_, own_);
  }
  // A needless request would restack every window on the screen.
  if (!above_) AskX11WindowAbove(connection_, atoms_, own_);
}

bool X11DesktopWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (e->atom == atoms_.activeWindow) activeChanged_ = true;
      if (e->window == followed_ && (e->atom == atoms_.state || e->atom == atoms_.windowType)) activeChanged_ = true;
      if (e->window == own_ && e->atom == atoms_.state) ownStateChanged_ = true;
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == followed_) activeChanged_ = true;
      break;
    case XCB_UNMAP_NOTIFY:
      if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == followed_) activeChanged_ = true;
      break;
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == followed_) {
        activeChanged_ = true;
        followed_ = 0;  // nothing to give back to a window that is gone
        lentMask_.reset();
      }
      break;
    default: break;
  }
  return false;
}

}  // namespace caldera
