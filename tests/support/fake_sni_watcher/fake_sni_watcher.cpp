/*
 * Stands in for the desktop's status notifier watcher on the session bus and records which items
 * register with it. Each registration is kept for the items property, written as a line to the
 * file named on the command line, and announced by a signal. The process then serves the bus until
 * it is ended.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>

#include <cstdio>

class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  explicit Watcher(std::FILE* out) : out_(out) {}
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const { return items_; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    items_ << service;
    std::fprintf(out_, "%s\n", service.toUtf8().constData());
    // Makes the line visible to a process reading the file while this one is still running.
    std::fflush(out_);
    emit StatusNotifierItemRegistered(service);
  }
  // Nothing to record, since a host is reported as present from the start.
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  std::FILE* out_;
  QStringList items_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: caldera_fake_sni_watcher OUTFILE\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!out || !bus.isConnected()) return 1;
  Watcher watcher(out);
  bus.registerObject(
      QStringLiteral("/StatusNotifierWatcher"), &watcher,
      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals);
  // The name is claimed after the object is exported, so a client that reacts to the name finds
  // the object in place. Failing to get the name ends the program with 1.
  if (!bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) return 1;
  emit watcher.StatusNotifierHostRegistered();
  return app.exec();
}

#include "fake_sni_watcher.moc"
