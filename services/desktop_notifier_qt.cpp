/*
 * Sends an alarm notice over D-Bus and picks up the answer later. The reply carries the id the
 * service gave the notice, and the next call passes that id along so that the new notice takes the
 * old one's place.
 */
#include "services/desktop_notifier_qt.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "model/user_texts.h"

namespace caldera {
namespace {

#ifndef CALDERA_APP_ID
#define CALDERA_APP_ID "caldera"
#endif

constexpr int kUrgencyCritical = 2;
// By the notification specification, -1 leaves the display time to the service.
constexpr int kExpireDefault = -1;

}  // namespace

void DesktopNotifierQt::Notify(const std::string& summary, const std::string& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  // The specification wants this hint as a byte, hence uchar; an int would travel as another D-Bus
  // type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(kUrgencyCritical)));
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(CALDERA_APP_ID));
  // The product's icon by its desktop id, as the desktop entry names it.
  call << QString::fromUtf8(kMainWindowTitle) << lastId_ << QStringLiteral(CALDERA_APP_ID)
       << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList() << hints
       << int32_t(kExpireDefault);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &context_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<uint32_t> reply = *w;
    // An error reply leaves the former id standing. Until a first valid reply the id is 0, which
    // asks for a new notice.
    if (reply.isValid()) lastId_ = reply.value();
    w->deleteLater();
  });
}

}  // namespace caldera
