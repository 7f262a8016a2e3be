/*
 * Ends the Qt loop through a queued call, which needs the application object to exist.
 */
#include "ui/event_loop_qt.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace caldera {

void EventLoopQt::PostQuit(int code) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

}  // namespace caldera
