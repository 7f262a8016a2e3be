#include "ui/tray_strip_qt.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <map>

#include "ui/label_font_qt.h"
#include "ui/strip_menu.h"

namespace caldera {
namespace {

QColor FromArgb(Argb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

// The largest pixel size at which text fits width x height.
QFont FittingFont(const QString& text, int width, int height, bool bold) {
  QFont font = MainWindowLabelFont();
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  for (int px = height; px > 5; --px) {
    font.setPixelSize(px);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width && metrics.tightBoundingRect(text).height() <= height) return font;
  }
  font.setPixelSize(6);
  return font;
}

// The dark rounded tile under the digits, drawn once per size: an
// antialiased path of that many spans is filled by the raster engine's
// thread pool, which would wake a dozen threads at every new reading.
const QImage& TrayTile(int size) {
  static std::map<int, QImage> tiles;  // the GUI thread's only
  QImage& tile = tiles[size];
  if (!tile.isNull()) return tile;
  tile = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(24, 26, 30, 235));
  const qreal radius = size / 6.0;
  p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
  return tile;
}

}  // namespace

// A dark rounded tile, the digits as large as they fit in the level colour,
// a thin level bar along the bottom, and from 32 pixels up the kind above.
QImage PaintTrayIcon(const TrayIconFace& face, int size) {
  QImage image = TrayTile(size).copy();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  const int bar = std::max(2, size / 8);
  const int barWidth = (size - 2) * face.barPercent / 100;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRect(1, size - bar - 1, size - 2, bar), QColor(255, 255, 255, 40));
  p.fillRect(QRect(1, size - bar - 1, barWidth, bar), FromArgb(face.barColour));
  p.setRenderHint(QPainter::Antialiasing);

  int top = 0;
  const int textBottom = size - bar - 2;
  if (size >= 32) {
    const int kindHeight = size / 4;
    const QString kind = QString::fromUtf8(face.kind.c_str());
    p.setFont(FittingFont(kind, size - 2, kindHeight, false));
    p.setPen(FromArgb(face.kindColour));
    p.drawText(QRect(0, 1, size, kindHeight + 1), Qt::AlignCenter, kind);
    top = kindHeight + 1;
  } else {
    // Too small for a label: the kind's colour edges the tile's top.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(2, 0, size - 4, 1), FromArgb(face.kindColour));
    p.setRenderHint(QPainter::Antialiasing);
    top = 1;
  }
  const QString digits = QString::fromUtf8(face.digits.c_str());
  p.setFont(FittingFont(digits, size - 1, textBottom - top, true));
  p.setPen(FromArgb(face.barColour == kTrayBarNormal ? 0xFFFFFFFF : face.barColour));
  p.drawText(QRect(0, top, size, textBottom - top), Qt::AlignCenter, digits);
  return image;
}

TrayStripQt::TrayStripQt(TrayStripParts parts)
    : parts_(std::move(parts)),
      rotation_(RotationStyle::kTrayIcon, parts_.records, parts_.settings),
      hosts_([this] { OnHostsChanged(); }) {
  statusNotifierHostBefore_ = hosts_.statusNotifierHost();
}

TrayStripQt::~TrayStripQt() { rotation_.Stop(); }

// Qt takes the StatusNotifier host when it sees one at the icon's making,
// else XEmbed; the icon is seen only where a host of that kind is.
void TrayStripQt::MakeIcon() {
  protocol_ = hosts_.statusNotifierHost() ? Protocol::kStatusNotifier : Protocol::kXEmbed;
  icon_ = std::make_unique<QSystemTrayIcon>();
  if (parts_.menu) icon_->setContextMenu(parts_.menu);
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger && parts_.runCommand) parts_.runCommand(kCommandShowMainWindow);
  });
}

bool TrayStripQt::Exists() {
  switch (protocol_) {
    case Protocol::kUndecided: return hosts_.xembedHost() || hosts_.statusNotifierHost();
    case Protocol::kXEmbed: return hosts_.xembedHost();
    case Protocol::kStatusNotifier: return hosts_.statusNotifierHost();
  }
  return false;
}

// Qt docks an XEmbed icon again by itself when a new tray takes the
// selection; a StatusNotifier item is registered only when it is shown, so a
// watcher that came back gets it by showing it afresh.
void TrayStripQt::OnHostsChanged() {
  const bool statusNotifierCame = hosts_.statusNotifierHost() && !statusNotifierHostBefore_;
  statusNotifierHostBefore_ = hosts_.statusNotifierHost();
  if (wanted_ && Exists()) {
    if (IconVisible() && protocol_ == Protocol::kStatusNotifier && statusNotifierCame) icon_->hide();
    if (!IconVisible()) PutUp();
  }
  if (parts_.hostChanged) parts_.hostChanged();
}

// The tray's own window for the icon is one of ours whose place on the
// desktop is the icon's geometry.
bool TrayStripQt::IsIconWindow(QObject* object) const {
  if (!object->isWidgetType()) return false;
  const auto* widget = static_cast<QWidget*>(object);
  const QRect icon = icon_ ? icon_->geometry() : QRect();
  return widget->isWindow() && icon.isValid() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) == icon;
}

bool TrayStripQt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter && parts_.popup && IconVisible() && IsIconWindow(watched)) {
    const QRect icon = icon_->geometry();
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    parts_.popup->ShowBeside({icon.x(), icon.y(), icon.width(), icon.height()},
                             {area.x(), area.y(), area.width(), area.height()});
    popupShown_ = true;
  } else if (event->type() == QEvent::Leave && popupShown_ && IsIconWindow(watched)) {
    parts_.popup->Hide();
    popupShown_ = false;
  } else if (event->type() == QEvent::ToolTip && popupShown_ && IsIconWindow(watched)) {
    return true;  // the pop-up lists every reading; the tooltip would only cover it
  }
  return false;
}

void TrayStripQt::Show(bool show) {
  wanted_ = show;
  if (!show) {
    if (popupShown_ && parts_.popup) parts_.popup->Hide();
    popupShown_ = false;
    qApp->removeEventFilter(this);
    if (icon_) icon_->hide();
    rotation_.Stop();
    return;
  }
  if (Exists()) PutUp();
}

void TrayStripQt::PutUp() {
  if (!icon_) MakeIcon();
  rotation_.Start();
  Refresh();
  icon_->show();
  qApp->installEventFilter(this);
}

void TrayStripQt::RepaintTick() {
  if (IconVisible()) Refresh();
}

// Only a new reading or face is drawn again: a tray host copies every new
// icon, so redrawing an unchanged one costs it for nothing.
void TrayStripQt::Refresh() {
  const std::optional<RotationShown> shown = rotation_.snapshot().Read();
  if (!shown) {
    if (icon_->toolTip().isEmpty()) icon_->setToolTip(QString::fromUtf8(TrayToolTip(std::nullopt).c_str()));
    if (icon_->icon().isNull()) {
      QIcon blank;
      for (int size : {16, 22, 24, 32, 48}) blank.addPixmap(QPixmap::fromImage(PaintTrayIcon({}, size)));
      icon_->setIcon(blank);
    }
    return;
  }
  const TrayIconFace face = TrayIconFaceFor(*shown, parts_.settings);
  if (shown != drawn_) icon_->setToolTip(QString::fromUtf8(TrayToolTip(shown).c_str()));
  if (face != drawnFace_) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(QPixmap::fromImage(PaintTrayIcon(face, size)));
    icon_->setIcon(icon);
  }
  drawn_ = shown;
  drawnFace_ = face;
}

}  // namespace caldera
