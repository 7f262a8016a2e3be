#include "ui/notice_popup_qt.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "model/user_texts.h"
#include "ui/canvas_qt.h"
#include "ui/desktop_composites_qt.h"
#include "ui/x11_desktop_linux.h"

namespace caldera {
namespace {

// Where nothing shows through, the callout lies on the main window's face.
const QColor kOpaqueBase(34, 39, 50);

QPoint ToQPoint(PixelPoint p) { return {p.x, p.y}; }
bool Inside(const PixelRect& r, QPoint p) { return r.Contains({p.x(), p.y()}); }

}  // namespace

NoticePopupQt::NoticePopupQt(QWidget& mainWindow, std::function<void()> neverAgain)
    : mainWindow_(mainWindow),
      neverAgain_(std::move(neverAgain)),
      links_(NoticeLinkPlaces(kNoticeHeight)),
      translucent_(DesktopComposites()) {}

NoticePopupQt::~NoticePopupQt() {
  mainWindow_.removeEventFilter(this);
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

void NoticePopupQt::Create(bool show) {
  if (created_) return;
  created_ = open_ = true;
  // A tool window of the main window: kept above it, off the task list.
  setParent(&mainWindow_, Qt::Tool | Qt::FramelessWindowHint);
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_OpaquePaintEvent, !translucent_);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setFixedSize(kNoticeWidth, kNoticeHeight);
  if (!translucent_) setMask(CalloutShape());
  winId();  // the native window exists from here on, unmapped
  KeepOffTaskList();
  mainWindow_.installEventFilter(this);
  FollowMainWindow();
  setVisible(show);
}

void NoticePopupQt::Show(bool show) {
  if (!open_) return;
  if (show) FollowMainWindow();
  setVisible(show);
  if (!show) return;
  KeepOffTaskList();
  raise();
}

// A tool window of its own: the window manager would give it a task-list
// button titled with the program's name. Asked again after each show, as the
// toolkit rewrites the window's state when it maps it.
void NoticePopupQt::KeepOffTaskList() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    KeepX11WindowOffTaskList(x11->connection(), uint32_t(winId()));
  }
}

// Without per-pixel alpha the clear parts of the callout would be painted
// opaque: the window is cut to the pointer and the body instead, the pixels
// of the picture that are at least half opaque. The soft shadow goes.
QBitmap NoticePopupQt::CalloutShape() {
  QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    PaintNotice(painter);
  }
  return QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither | Qt::ThresholdDither));
}

void NoticePopupQt::FollowMainWindow() { move(mainWindow_.pos() + ToQPoint(kNoticeOffset)); }

// The notice is mapped only once the main window is on the screen: a window
// manager stacks a tool window over the window it belongs to only when that
// one is already managed, and the main window, mapped later, would cover it.
// Each activation of the main window (which raises it) raises the notice too.
bool NoticePopupQt::eventFilter(QObject* watched, QEvent* event) {
  if (!open_) return false;
  if (watched == mainWindow_.windowHandle() && event->type() == QEvent::Expose) {
    if (waitingForMainWindow_ && mainWindow_.windowHandle()->isExposed()) {
      waitingForMainWindow_ = false;
      Show(true);
    }
    return false;
  }
  if (watched != &mainWindow_) return false;
  switch (event->type()) {
    case QEvent::Move: FollowMainWindow(); break;
    case QEvent::Show: WaitForMainWindowOnScreen(); break;
    case QEvent::Hide:
      waitingForMainWindow_ = false;
      Show(false);
      break;
    case QEvent::WindowActivate:
      if (isVisible()) raise();
      break;
    default: break;
  }
  return false;
}

void NoticePopupQt::WaitForMainWindowOnScreen() {
  QWindow* window = mainWindow_.windowHandle();
  if (!window) return Show(true);
  if (watchedWindow_ != window) {
    window->installEventFilter(this);
    watchedWindow_ = window;
  }
  if (window->isExposed()) return Show(true);
  waitingForMainWindow_ = true;
}

void NoticePopupQt::PaintNotice(QPainter& painter) {
  QtCanvas canvas(painter, resources_);
  links_ = RenderNoticePopup(canvas, width(), height());
}

void NoticePopupQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!translucent_) painter.fillRect(rect(), kOpaqueBase);
  PaintNotice(painter);
}

bool NoticePopupQt::OnLink(QPoint p) const { return Inside(links_.acknowledge, p) || Inside(links_.neverAgain, p); }

// Anywhere but on a link the callout is dragged by the window manager.
void NoticePopupQt::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || OnLink(event->position().toPoint())) return;
  if (QWindow* window = windowHandle()) window->startSystemMove();
}

void NoticePopupQt::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  if (Inside(links_.neverAgain, p)) {
    if (neverAgain_) neverAgain_();
    Dismiss();
  } else if (Inside(links_.acknowledge, p)) {
    Dismiss();
  }
}

void NoticePopupQt::mouseMoveEvent(QMouseEvent* event) {
  setCursor(OnLink(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Closed by the window manager (Alt+F4): as acknowledged.
void NoticePopupQt::closeEvent(QCloseEvent* event) {
  open_ = false;
  event->accept();
}

void NoticePopupQt::Dismiss() {
  open_ = false;
  hide();
}

}  // namespace caldera
