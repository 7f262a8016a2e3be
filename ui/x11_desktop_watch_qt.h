#pragma once
// What the floating strip's once-a-second rules ask of the X server, kept
// from the X events: whether the active window is a full-screen program and
// whether the strip still has its above state. A question is sent to the
// server only after an event said its answer may have changed, so an idle
// desktop costs no round trip (each one wakes two threads).
#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <optional>

#include "ui/x11_desktop_linux.h"

namespace caldera {

class X11DesktopWatch : public QAbstractNativeEventFilter {
 public:
  // connection: Qt's own xcb connection.
  explicit X11DesktopWatch(void* connection);
  ~X11DesktopWatch() override;
  X11DesktopWatch(const X11DesktopWatch&) = delete;
  X11DesktopWatch& operator=(const X11DesktopWatch&) = delete;

  // own: the strip's window, which never counts; a new one (the native
  // window is made again when the flags change) is asked about afresh.
  bool FullScreenAppActive(X11Rect screen, uint32_t own);
  // Asks the window manager for the above state when own lost it.
  void KeepAbove(uint32_t own);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void Follow(uint32_t window);
  void SetOwn(uint32_t own);

  void* connection_;
  uint32_t own_ = 0;
  X11StateAtoms atoms_;
  uint32_t followed_ = 0;             // the active window whose changes we hear
  std::optional<uint32_t> lentMask_;  // its event mask before we added ours
  bool activeChanged_ = true;
  bool ownStateChanged_ = true;
  std::optional<X11Rect> askedScreen_;
  bool fullScreen_ = false;
  bool above_ = false;
};

}  // namespace caldera
