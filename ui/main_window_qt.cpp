#include "ui/main_window_qt.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "model/user_texts.h"
#include "ui/canvas_qt.h"
#include "ui/desktop_composites_qt.h"
#include "ui/render_main_window.h"

namespace caldera {
namespace {

// Where nothing shows through, transparent pixels would be undefined: the
// picture goes onto the frame's own darkest colour instead.
const QColor kOpaqueBase(20, 23, 31);

QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

MainWindowQt::MainWindowQt(MainWindowSources sources, std::function<CloseOutcome()> onClose)
    : sources_(sources), onClose_(std::move(onClose)), translucent_(DesktopComposites()) {
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_OpaquePaintEvent, !translucent_);
  setFixedSize(kMainWindowWidth, kMainWindowHeight);
  setMouseTracking(true);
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

void MainWindowQt::SetAutostartRegistered(bool on) {
  if (autostartRegistered_ == on) return;
  autostartRegistered_ = on;
  RepaintChanged();
}

MainWindowView MainWindowQt::View() const {
  const bool trayShown = sources_.trayShown && sources_.trayShown();
  return {sources_.records, sources_.settings, sources_.run, hover_, autostartRegistered_, trayShown};
}

void MainWindowQt::RepaintChanged() {
  // A hidden window has nothing on screen to mend, and its showing paints it
  // whole.
  if (!isVisible()) return;
  // Until discovery has handed the records over to this thread, its worker
  // may still be filling them: only the paint reads them then, as it always
  // has, and the whole window is repainted.
  if (!sources_.run.samplingStarted) {
    update();
    return;
  }
  QRegion changed;
  for (const PixelRect& area : damage_.Changed(PicturesOf(View()))) changed += ToQRect(area);
  if (!changed.isEmpty()) update(changed);
}

void MainWindowQt::PaintWindow(QPainter& painter) {
  QtCanvas canvas(painter, resources_);
  places_ = RenderMainWindow(canvas, View());
}

void MainWindowQt::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // grab() paints through here too, into a picture of its own: only a paint
  // into the backing store reaches the screen.
  const bool onScreen = backingStore() && painter.paintEngine()->paintDevice() == backingStore()->paintDevice();
  // Taken before painting: a reading that changes meanwhile repaints again.
  const MainWindowPictures pictures = PicturesOf(View());
  if (!translucent_) painter.fillRect(rect(), kOpaqueBase);
  PaintWindow(painter);
  if (!onScreen) return;
  const QRegion& area = event->region();
  damage_.Painted(
      pictures, [&](PixelRect r) { return QRegion(ToQRect(r)).subtracted(area).isEmpty(); },
      [&](PixelRect r) { return area.intersects(ToQRect(r)); });
}

void MainWindowQt::closeEvent(QCloseEvent* event) {
  if (onClose_ && onClose_() == CloseOutcome::kHidden) {
    event->ignore();
    return;
  }
  event->accept();
}

// Mouse handling: hover, cursor, dragging, clicks and tooltips.

namespace {

PixelPoint ToPixel(const QPointF& p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

// The tip texts end their last line with a newline; the tooltip shows no
// empty line for it.
QString TipText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  while (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
  return shown;
}

}  // namespace

void MainWindowQt::Invalidate(PixelRect area) { update(ToQRect(area)); }

void MainWindowQt::Post(std::function<void()> job) { QTimer::singleShot(0, this, std::move(job)); }

bool MainWindowQt::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    ShowTip(help->pos(), help->globalPos());
    return true;
  }
  return QWidget::event(event);
}

void MainWindowQt::ShowTip(const QPoint& local, const QPoint& global) {
  const std::optional<MainWindowTip> tip = input_ ? input_->TipAt({local.x(), local.y()}, places_) : std::nullopt;
  if (!tip) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(global, TipText(tip->text), this, ToQRect(tip->tool));
}

void MainWindowQt::mouseMoveEvent(QMouseEvent* event) {
  if (manualDrag_) {
    move(event->globalPosition().toPoint() - *manualDrag_);
    return;
  }
  if (!input_) return;
  const MainWindowInput::Move result = input_->OnMove(ToPixel(event->position()), places_);
  hover_ = input_->hover();
  for (const PixelRect& area : result.repaint) update(ToQRect(area));
  setCursor(result.handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // A tip on screen follows the readings and the area under the cursor.
  if (QToolTip::isVisible() && event->buttons() == Qt::NoButton) {
    ShowTip(event->position().toPoint(), event->globalPosition().toPoint());
  }
}

void MainWindowQt::mousePressEvent(QMouseEvent* event) {
  QToolTip::hideText();
  if (!input_ || event->button() != Qt::LeftButton || !input_->OnPress(ToPixel(event->position()), places_)) return;
  // The window manager moves the window; without one that can, the window
  // follows the cursor until the button is released.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  manualDrag_ = event->position().toPoint();
}

void MainWindowQt::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (manualDrag_) {
    manualDrag_.reset();
    return;
  }
  if (input_) input_->OnRelease(ToPixel(event->position()), places_);
}

void MainWindowQt::leaveEvent(QEvent*) {
  if (!input_) return;
  update(ToQRect(input_->OnLeave()));
  hover_ = input_->hover();
}

// A hidden window gets no leave event; shown again, it shows no hover left
// from before.
void MainWindowQt::hideEvent(QHideEvent* event) {
  if (input_) input_->OnLeave();
  hover_ = MainWindowHover{};
  manualDrag_.reset();
  QWidget::hideEvent(event);
}

}  // namespace caldera
