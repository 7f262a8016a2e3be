#include "ui/float_window_qt.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "model/user_texts.h"
#include "ui/canvas_qt.h"
#include "ui/render_float_window.h"
#include "ui/strip_menu.h"
#include "ui/x11_desktop_linux.h"

namespace caldera {
namespace {

PixelRect FromQt(const QRect& r) { return PixelRect::FromSize(r.x(), r.y(), r.width(), r.height()); }

// The part of the screen the available area leaves out along the panel:
// the widest of the four margins, or nothing when there is no panel.
std::optional<PixelRect> PanelBand(const QRect& screen, const QRect& available) {
  const int top = available.top() - screen.top(), bottom = screen.bottom() - available.bottom();
  const int left = available.left() - screen.left(), right = screen.right() - available.right();
  const int widest = std::max({top, bottom, left, right});
  if (widest <= 0) return std::nullopt;
  const PixelRect s = FromQt(screen);
  if (widest == bottom) return PixelRect{s.left, s.bottom - bottom, s.right, s.bottom};
  if (widest == top) return PixelRect{s.left, s.top, s.right, s.top + top};
  if (widest == left) return PixelRect{s.left, s.top, s.left + left, s.bottom};
  return PixelRect{s.right - right, s.top, s.right, s.bottom};
}

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

}  // namespace

FloatWindowQt::FloatWindowQt(FloatWindowParts parts)
    : parts_(std::move(parts)), rotation_(RotationStyle::kFloatStrip, parts_.records, parts_.settings) {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
  if (parts_.settings.showFloatWindowAll) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromUtf8(kFloatWindowClass));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kFloatWindowWidth, kFloatWindowHeight);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) x11_ = x11->connection();
  }
  if (x11_) watch_ = std::make_unique<X11DesktopWatch>(x11_);
}

FloatWindowQt::~FloatWindowQt() { rotation_.Stop(); }

void FloatWindowQt::MarkNativeWindow() {
  if (!OnX11()) return;
  SetX11WindowClass(x11_, uint32_t(winId()), kFloatWindowClass);
  KeepX11WindowOffTaskList(x11_, uint32_t(winId()));
}

void FloatWindowQt::Create(bool show) {
  if (created_) return;
  created_ = true;
  winId();  // the native window exists from here on, unmapped
  MarkNativeWindow();
  if (OnX11()) {
    // Elsewhere the compositor places the strip; a guessed position would be wrong.
    const QRect available = PrimaryScreen() ? PrimaryScreen()->availableGeometry() : QRect();
    const PixelPoint at =
        InitialStripPosition({parts_.settings.xPosition, parts_.settings.yPosition}, FromQt(available));
    move(at.x, at.y);
    // A place stored on a larger screen (or one since unplugged) would leave
    // the strip out of sight and out of reach: it comes back inside. The
    // stored place stays as it is until the user moves the strip.
    if (PrimaryScreen()) {
      const ClampResult clamped = ClampStrip(ClampInputFor(false));
      if (clamped.strip != Rect()) MoveTo(clamped.strip);
    }
  }
  rotation_.Start();
  Show(show);
}

// The picture changes only with the rotation or with the bar's level (a
// limit changed in 更多设置): an unchanged one is not sent to the X server
// again. The rotation walks on while the strip is hidden.
void FloatWindowQt::RepaintTick() {
  rotation_.Tick();
  if (!created_ || !isVisible()) return;
  const std::optional<RotationShown> shown = rotation_.snapshot().Read();
  if (shown != painted_ || PaintedLevel(shown) != paintedLevel_) update();
}

std::optional<BarLevel> FloatWindowQt::PaintedLevel(const std::optional<RotationShown>& shown) const {
  if (!shown) return std::nullopt;
  return BarLevelFor(shown->index, shown->value, parts_.settings);
}

void FloatWindowQt::Show(bool show) {
  if (!created_) return;
  if (show == isVisible()) return;
  setVisible(show);
  if (show) MarkNativeWindow();
}

// The window manager keeps a window with the above state over the others;
// only a lost state is asked for again.
void FloatWindowQt::RaiseTopmost() {
  if (!isVisible()) return;
  if (OnX11()) watch_->KeepAbove(uint32_t(winId()));
  else raise();
}

void FloatWindowQt::ApplySettings() {
  update();
  const bool on = parts_.settings.showFloatWindowAll;
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  const bool wasVisible = isVisible();
  const QPoint at = pos();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);  // hides the window
  move(at);
  if (wasVisible) Show(true);
}

bool FloatWindowQt::FullScreenAppActive() {
  if (!OnX11()) return false;
  QScreen* screen = this->screen() ? this->screen() : PrimaryScreen();
  if (!screen) return false;
  const QRect g = screen->geometry();
  return watch_->FullScreenAppActive({g.x(), g.y(), g.width(), g.height()}, uint32_t(winId()));
}

PixelRect FloatWindowQt::Rect() const { return PixelRect::FromSize(x(), y(), width(), height()); }

void FloatWindowQt::MoveTo(PixelRect rect) { move(rect.left, rect.top); }

ClampInput FloatWindowQt::ClampInputFor(bool snap) const {
  const QRect screen = PrimaryScreen()->geometry(), available = PrimaryScreen()->availableGeometry();
  ClampInput in;
  in.strip = Rect();
  in.available = FromQt(available);
  in.panel = PanelBand(screen, available);
  in.mayCoverPanel = parts_.settings.canOverTaskWindow;
  in.snap = snap;
  in.nearEdge = nearEdge_;
  return in;
}

void FloatWindowQt::ClampAndSavePosition(bool snap) {
  if (!isEnabled() || !OnX11() || !PrimaryScreen()) return;
  const ClampResult result = ClampStrip(ClampInputFor(snap));
  if (result.strip != Rect()) MoveTo(result.strip);
  // A place clamped only for this run is kept in memory; the stored one stays.
  Settings& s = parts_.settings;
  s.xPosition = result.strip.left;
  s.yPosition = result.strip.top;
  if (result.storeX) parts_.writer.Set(&Settings::xPosition, result.strip.left);
  if (result.storeY) parts_.writer.Set(&Settings::yPosition, result.strip.top);
  update();
}

void FloatWindowQt::SnapToSibling() {
  if (!OnX11() || !PrimaryScreen()) return;
  nearEdge_ = NearSideEdge(Rect(), FromQt(PrimaryScreen()->availableGeometry()));
  const std::optional<X11Found> sibling = FindX11TopLevel(x11_, kSiblingFloatWindowClass, uint32_t(winId()));
  if (!sibling) return;
  const PixelRect l = PixelRect::FromSize(sibling->rect.x, sibling->rect.y, sibling->rect.width, sibling->rect.height);
  if (dockSide_ != kNotDocked) {
    const PixelRect place = SiblingDockedPlace(Rect(), dockSide_);
    MoveX11Window(x11_, sibling->window, {place.left, place.top, place.Width(), place.Height()});
    return;
  }
  if (const std::optional<PixelRect> snapped = SnapBeside(Rect(), l)) MoveTo(*snapped);
}

void FloatWindowQt::RecordDockSide() {
  if (!OnX11()) return;
  const std::optional<X11Found> sibling = FindX11TopLevel(x11_, kSiblingFloatWindowClass, uint32_t(winId()));
  if (!sibling) return;
  const PixelRect l = PixelRect::FromSize(sibling->rect.x, sibling->rect.y, sibling->rect.width, sibling->rect.height);
  if (const std::optional<int> side = DockSideAfterDrag(Rect(), l)) dockSide_ = *side;
}

void FloatWindowQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QtCanvas canvas(painter, resources_);
  painted_ = rotation_.snapshot().Read();
  paintedLevel_ = PaintedLevel(painted_);
  RenderFloatWindow(canvas, painted_, parts_.settings);
}

// The X server hands over the primary button as the left one, so swapped
// buttons are already honoured when the event arrives.
void FloatWindowQt::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || parts_.settings.floatLock) return;
  if (!OnX11()) {
    // Only the compositor may move a window here.
    if (windowHandle()) windowHandle()->startSystemMove();
    return;
  }
  dragging_ = true;
  dragOffset_ = event->globalPosition().toPoint() - pos();
}

void FloatWindowQt::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  if (!(event->buttons() & Qt::LeftButton) || parts_.settings.floatLock) {
    dragging_ = false;
    return;
  }
  move(event->globalPosition().toPoint() - dragOffset_);
}

void FloatWindowQt::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  RecordDockSide();
  ClampAndSavePosition(false);
}

void FloatWindowQt::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && parts_.runCommand) parts_.runCommand(kCommandShowMainWindow);
}

void FloatWindowQt::contextMenuEvent(QContextMenuEvent* event) {
  if (parts_.showMenu) parts_.showMenu(event->globalPos());
}

void FloatWindowQt::enterEvent(QEnterEvent*) {
  if (!parts_.popup) return;
  const QRect available = PrimaryScreen() ? PrimaryScreen()->availableGeometry() : QRect();
  parts_.popup->ShowBeside({x(), y(), width(), height()},
                           {available.x(), available.y(), available.width(), available.height()});
}

void FloatWindowQt::leaveEvent(QEvent*) {
  if (parts_.popup) parts_.popup->Hide();
  if (!parts_.settings.floatLock && !dragging_) ClampAndSavePosition(false);
}

void FloatWindowQt::focusOutEvent(QFocusEvent*) {
  if (!parts_.settings.floatLock && !dragging_) ClampAndSavePosition(false);
}

// Every move, the user's or our own, takes a docked sibling along.
void FloatWindowQt::moveEvent(QMoveEvent*) {
  if (snapping_ || !created_) return;
  snapping_ = true;
  SnapToSibling();
  snapping_ = false;
}

// Alt+F4 and the window manager's close do nothing: the strip is switched
// off from its menu.
void FloatWindowQt::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace caldera
