/*
 * Shows a menu of two items and turns the picked one into a launch step. The cursor, the menu's
 * size and the monitors are read afresh on each call, so a changed screen layout is taken into
 * account.
 */
#include "services/update_menu_qt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "model/user_texts.h"
#include "services/update_menu_position.h"

namespace caldera {
namespace {

ScreenRect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) {
    monitors.push_back({ToRect(screen->geometry()), ToRect(screen->availableGeometry())});
  }
  return monitors;
}

}  // namespace

std::optional<LaunchStep> UpdateMenuQt::Choose() {
  QMenu menu;
  const QAction* check = menu.addAction(QString::fromUtf8(kUpdateMenuCheckText));
  const QAction* install = menu.addAction(QString::fromUtf8(kUpdateMenuInstallSuiteText));
  const QPoint cursor = QCursor::pos();
  // Measured after both items are added, since the size depends on them.
  const QSize size = menu.sizeHint();
  const MenuPosition at = PlaceUpdateMenu(cursor.x(), cursor.y(), size.width(), size.height(), Monitors());
  // Blocks until the menu closes. A dismissed menu returns null, which matches neither item and so
  // ends in nullopt.
  const QAction* chosen = menu.exec(QPoint(at.x, at.y));
  if (chosen == check) return LaunchStep::kUpdateCheck;
  if (chosen == install) return LaunchStep::kSuiteInstall;
  return std::nullopt;
}

}  // namespace caldera
