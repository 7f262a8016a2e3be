/*
 * Puts its own handler in Qt's message path for as long as a guard lives. Ordinary messages go on
 * to the handler that was there before; a fatal one runs the cleanup, prints the explanation and
 * ends the process. Qt takes a plain function as handler, so the guard's state sits in two
 * file-level variables, and only one guard may live at a time.
 */
#include "main/platform_start_guard_qt.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "model/user_texts.h"

namespace caldera {
namespace {

QtMessageHandler previousHandler = nullptr;
std::function<void()> fatalCleanup;

QByteArray ChosenPlatform() {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  return chosen.isEmpty() ? QByteArray("wayland / xcb") : chosen;
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler) previousHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  if (fatalCleanup) fatalCleanup();
  std::fprintf(stderr, kPlatformFailedFormat, ChosenPlatform().constData());
  std::fprintf(stderr, "  Qt: %s\n", message.section('\n', 0, 0).toLocal8Bit().constData());
  std::fputs(kConsoleReadingsHint, stderr);
  std::fflush(stderr);
  // Nothing of the program runs yet; Qt's half-built state must not be
  // unwound, so no destructors run.
  _exit(1);
}

}  // namespace

PlatformStartGuard::PlatformStartGuard(std::function<void()> onFatal) {
  // Stored before the handler goes in, so a fatal message finds its cleanup from the start.
  fatalCleanup = std::move(onFatal);
  previousHandler = qInstallMessageHandler(OnMessage);
}

PlatformStartGuard::~PlatformStartGuard() {
  // The old handler returns first, then the state OnMessage reads is cleared.
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
  fatalCleanup = {};
}

}  // namespace caldera
