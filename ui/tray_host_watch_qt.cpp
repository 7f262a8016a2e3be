/*
 * Keeps two answers, whether an XEmbed tray and whether a StatusNotifier host is there, and
 * reports changes through one callback. The constructor starts the X11 path, when Qt runs on X11,
 * and then the D-Bus path. X events reach nativeEventFilter, which calls SetXEmbedOwner; bus
 * signals and the asynchronous query lead to SetStatusNotifierHost. Both setters ignore a repeated
 * value and pass a real change to Changed, which folds changes that come close together into one
 * call.
 */
#include "ui/tray_host_watch_qt.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

#include "ui/x11_desktop_linux.h"

namespace caldera {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// xcb allocates its replies with malloc, so they must be released with free, not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* Conn(void* connection) { return static_cast<xcb_connection_t*>(connection); }

// Waits for the server's reply. A failed request gives a null reply and so 0, the X value for no
// atom.
uint32_t InternAtom(xcb_connection_t* c, const std::string& name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr));
  return r ? r->atom : 0;
}

uint32_t SelectionOwner(xcb_connection_t* c, uint32_t selection) {
  Reply<xcb_get_selection_owner_reply_t> r(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  return r ? r->owner : 0;
}

// Adds structure changes to what this client hears from the tray's window,
// keeping what Qt asked for there; answers false when the window is gone.
bool HearDestruction(xcb_connection_t* c, uint32_t window) {
  Reply<xcb_get_window_attributes_reply_t> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  if (!a) return false;
  if ((a->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY) == 0) {
    // Setting an event mask replaces the client's earlier one on that window, and Qt shares this
    // connection, so the bit is added to the mask already there.
    const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The window may vanish between the two requests. Sending this one checked and discarding its
    // reply keeps such an error out of the event queue that Qt reads.
    xcb_discard_reply(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask).sequence);
    xcb_flush(c);
  }
  return true;
}

}  // namespace

TrayHostWatch::TrayHostWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) x11_ = x11->connection();
  if (x11_) WatchXEmbed();
  WatchStatusNotifier();
}

TrayHostWatch::~TrayHostWatch() {
  // Qt ignores the removal of a filter that was not installed, so an early return in WatchXEmbed
  // does no harm here.
  if (x11_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The tray manager tells the root window (structure notify) when it takes the
// selection; the owner's destruction says it is gone.
void TrayHostWatch::WatchXEmbed() {
  xcb_connection_t* c = Conn(x11_);
  char* host = nullptr;
  int display = 0, screen = 0;
  // A null name means the DISPLAY variable: ":0.1" gives screen 1 and the selection
  // _NET_SYSTEM_TRAY_S1. When parsing fails, screen stays 0.
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  trayAtom_ = InternAtom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
  managerAtom_ = InternAtom(c, "MANAGER");
  if (!trayAtom_ || !managerAtom_) return;
  X11FollowWindowChanges(x11_, X11RootWindow(x11_));
  QCoreApplication::instance()->installNativeEventFilter(this);
  // Asked only after the root window is followed and the filter installed, so that a tray arriving
  // in between is announced instead of missed. The owner found is stored directly, without a
  // callback for the starting state.
  const uint32_t owner = SelectionOwner(c, trayAtom_);
  if (owner && HearDestruction(c, owner)) xembedOwner_ = owner;
}

void TrayHostWatch::WatchStatusNotifier() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  busWatcher_ = new QDBusServiceWatcher(
      kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
      this);
  connect(busWatcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayHostWatch::AskStatusNotifierHost);
  connect(busWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { SetStatusNotifierHost(false); });
  // A watcher may come up before any host has registered with it.
  bus.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
              SLOT(AskStatusNotifierHost()));
  // The signals above report only later changes, so the present state is asked for once.
  AskStatusNotifierHost();
}

// Asked without waiting: a watcher that does not answer must not hold the
// event loop. No answer, or an error, means no host.
void TrayHostWatch::AskStatusNotifierHost() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
  auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
  // With this object as parent and context, an answer that comes after its destruction runs
  // nothing.
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<QDBusVariant> reply = *call;
    SetStatusNotifierHost(reply.isValid() && reply.value().variant().toBool());
    call->deleteLater();
  });
}

void TrayHostWatch::SetXEmbedOwner(uint32_t owner) {
  if (owner == xembedOwner_) return;
  xembedOwner_ = owner;
  Changed();
}

void TrayHostWatch::SetStatusNotifierHost(bool present) {
  if (present == statusNotifierHost_) return;
  statusNotifierHost_ = present;
  Changed();
}

// Queued, so that Qt's own tray code has taken in the same event first.
void TrayHostWatch::Changed() {
  if (changePending_) return;
  changePending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the call, so that a change made during the callback is queued again instead
    // of lost.
    changePending_ = false;
    if (changed_) changed_();
  });
}

bool TrayHostWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events made by SendEvent, as MANAGER messages are, so it is masked off
  // before the type is compared.
  switch (event->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // A MANAGER message carries a timestamp, the selection atom and the owner window, in that
      // order; those for other selections are passed over.
      if (e->type != managerAtom_ || e->format != 32 || e->data.data32[1] != trayAtom_) break;
      const uint32_t owner = e->data.data32[2];
      if (owner && HearDestruction(Conn(x11_), owner)) SetXEmbedOwner(owner);
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window != xembedOwner_) break;
      // Another tray may have taken the selection over meanwhile.
      const uint32_t owner = SelectionOwner(Conn(x11_), trayAtom_);
      // The result is 0 when nobody owns the selection, when the server still names the destroyed
      // window, or when the new owner has gone too.
      SetXEmbedOwner(owner && owner != xembedOwner_ && HearDestruction(Conn(x11_), owner) ? owner : 0);
      break;
    }
    default: break;
  }
  // False lets Qt handle the event as well; true would swallow it.
  return false;
}

}  // namespace caldera
