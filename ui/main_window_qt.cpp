#include "ui/main_window_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "model/user_texts.h"

namespace caldera {

MainWindowQt::MainWindowQt(std::function<CloseOutcome()> onClose) : onClose_(std::move(onClose)) {
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
  setFixedSize(kMainWindowWidth, kMainWindowHeight);
}

void MainWindowQt::CentreOnWorkArea() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void MainWindowQt::Activate() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindowQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().windowText().color());
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawText(QRect(12, 8, width() - 24, 24), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
}

void MainWindowQt::closeEvent(QCloseEvent* event) {
  if (onClose_ && onClose_() == CloseOutcome::kHidden) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace caldera
