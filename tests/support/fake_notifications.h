#pragma once
// A stand-in for the desktop's notification service
// (org.freedesktop.Notifications): registered as a virtual object at
// /org/freedesktop/Notifications on a test's own bus connection, it answers
// Notify calls with 41 + their count and keeps what they carried.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace caldera::testing {

class FakeNotifications : public QDBusVirtualObject {
 public:
  QStringList summaries, bodies, icons;
  QList<uint> replaces;

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QStringLiteral("Notify") || message.arguments().size() != 8) return false;
    const QList<QVariant> args = message.arguments();
    replaces << args[1].toUInt();
    icons << args[2].toString();
    summaries << args[3].toString();
    bodies << args[4].toString();
    connection.send(message.createReply(QVariant::fromValue(uint(41 + bodies.size()))));
    return true;
  }
};

}  // namespace caldera::testing
