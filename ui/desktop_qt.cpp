/*
 * Hands web addresses to the desktop after a scheme check, and starts programs with each argument
 * kept as a separate string.
 */
#include "ui/desktop_qt.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace caldera {

void DesktopQt::OpenAddress(const std::string& address) {
  // StrictMode makes a malformed address invalid instead of letting QUrl repair it.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return;
  QDesktopServices::openUrl(url);
}

bool DesktopQt::ProgramInstalled(const std::string& program) {
  return !program.empty() && !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

void DesktopQt::StartProgram(const std::vector<std::string>& command) {
  if (command.empty()) return;
  QStringList arguments;
  // Element 0 is the program itself, so the arguments start at 1.
  for (std::size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
  QProcess::startDetached(QString::fromStdString(command.front()), arguments);
}

}  // namespace caldera
