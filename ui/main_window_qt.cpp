#include "ui/main_window_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cstdlib>
#include <string_view>

#include "model/user_texts.h"
#include "ui/canvas_qt.h"
#include "ui/compositor_probe_linux.h"
#include "ui/render_main_window.h"

namespace caldera {
namespace {

// Where nothing shows through, transparent pixels would be undefined: the
// picture goes onto the frame's own darkest colour instead.
const QColor kOpaqueBase(20, 23, 31);

// The screen number of DISPLAY (":0.1" -> 1).
int X11ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  if (!display) return 0;
  const std::string_view text(display);
  const auto colon = text.rfind(':');
  const auto dot = text.rfind('.');
  if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon) return 0;
  return std::atoi(std::string(text.substr(dot + 1)).c_str());
}

bool DesktopComposites() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;  // Wayland, off-screen
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && X11CompositorRunning(x11->connection(), X11ScreenNumber());
}

}  // namespace

MainWindowQt::MainWindowQt(MainWindowSources sources, std::function<CloseOutcome()> onClose)
    : sources_(sources), onClose_(std::move(onClose)), translucent_(DesktopComposites()) {
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_OpaquePaintEvent, !translucent_);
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

// Every paint makes the whole picture and a per-pixel-alpha window shows all
// of it, so the graph's 3-second repaint also refreshes the panels, the usage
// columns and their figures. Repainting only the graph would freeze them.
void MainWindowQt::InvalidateGraph() { update(); }

void MainWindowQt::SetAutostartRegistered(bool on) {
  if (autostartRegistered_ == on) return;
  autostartRegistered_ = on;
  update();
}

void MainWindowQt::PaintWindow(QPainter& painter) {
  QtCanvas canvas(painter, resources_);
  const MainWindowView view{sources_.records, sources_.settings, sources_.run, hover_, autostartRegistered_};
  places_ = RenderMainWindow(canvas, view);
}

void MainWindowQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!translucent_) painter.fillRect(rect(), kOpaqueBase);
  PaintWindow(painter);
}

void MainWindowQt::closeEvent(QCloseEvent* event) {
  if (onClose_ && onClose_() == CloseOutcome::kHidden) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace caldera
