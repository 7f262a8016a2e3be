#pragma once
// Whether the desktop has a tray host now, and word when one comes or goes,
// for both tray protocols: an XEmbed tray owns the X selection
// _NET_SYSTEM_TRAY_S<screen> (its MANAGER message on the root window says it
// took it, the owner's DestroyNotify that it left); a StatusNotifier host
// stands behind the org.kde.StatusNotifierWatcher name on the session bus,
// once the watcher says a host registered. Everything is heard from events,
// so waiting for a tray costs no wake-up. Asks Qt's own tray code nothing:
// Qt chooses the tray protocol once, the first time it is asked.
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <functional>

class QDBusServiceWatcher;

namespace caldera {

class TrayHostWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  // changed: called from the event loop, after Qt has seen the same event,
  // whenever one of the two answers below changed.
  explicit TrayHostWatch(std::function<void()> changed);
  ~TrayHostWatch() override;
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  bool xembedHost() const { return xembedOwner_ != 0; }
  bool statusNotifierHost() const { return statusNotifierHost_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private slots:
  void AskStatusNotifierHost();

 private:
  void WatchXEmbed();
  void WatchStatusNotifier();
  void SetXEmbedOwner(uint32_t owner);
  void SetStatusNotifierHost(bool present);
  void Changed();

  std::function<void()> changed_;
  void* x11_ = nullptr;  // Qt's xcb connection, on X11 only
  uint32_t trayAtom_ = 0, managerAtom_ = 0;
  uint32_t xembedOwner_ = 0;
  bool statusNotifierHost_ = false;
  bool changePending_ = false;
  QDBusServiceWatcher* busWatcher_ = nullptr;
};

}  // namespace caldera
