#include "ui/tray_strip_qt.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <iterator>
#include <map>

#include "ui/label_font_qt.h"
#include "ui/picture_set_qt.h"
#include "ui/strip_menu.h"
#include "ui/tray_icon_engine_qt.h"
#include "ui/tray_icon_pictures.h"

namespace caldera {
namespace {

QColor FromArgb(Argb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

// The largest pixel size at which text fits width x height.
QFont FittingFont(const QString& text, int width, int height) {
  QFont font = MainWindowLabelFont();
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

// The sizes trays ask for at scale 1 and 2 (16, 22, 24 and 32 doubled).
constexpr int kTrayIconSizes[] = {16, 22, 24, 32, 44, 48, 64};

// Below this many pixels the digits come from the pixel fonts.
constexpr int kPixelDigitsBelow = 20;
constexpr int kKindLabelFrom = 40;

// The digits put together from the pixel font, one clear column apart, in
// colour, centred in width x height; the narrow set where the regular one
// does not fit. Null when the pictures are missing.
QImage PixelDigits(const std::string& digits, QColor colour, int width) {
  using namespace pictures;
  const QImage* regular = SharedPictures().Find(kTrayDigits, 1.0);
  const QImage* narrow = SharedPictures().Find(kTrayDigitsNarrow, 1.0);
  const int count = int(digits.size());
  const bool fits = count * (kTrayDigitWidth + 1) - 1 <= width - 2;
  const QImage* font = fits ? regular : narrow;
  const int glyph = fits ? kTrayDigitWidth : kTrayNarrowDigitWidth;
  if (!font || count == 0) return {};
  QImage text(count * (glyph + 1) - 1, kTrayDigitHeight, QImage::Format_ARGB32_Premultiplied);
  text.fill(Qt::transparent);
  QPainter p(&text);
  for (int i = 0; i < count; ++i) {
    const int digit = digits[i] - '0';
    if (digit < 0 || digit > 9) continue;
    p.drawImage(i * (glyph + 1), 0, *font, digit * glyph, 0, glyph, kTrayDigitHeight);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(text.rect(), colour);
  return text;
}

// The digits one by one, their inked parts a clear pixel apart, as large as
// they fit in box: with the font's own spacing bold digits touch ("100").
void DrawSpacedDigits(QPainter& p, const QString& digits, QRect box) {
  constexpr int kGap = 1;
  QFont font = DesktopDigitsFont();
  font.setBold(true);
  const auto inkWidth = [&](const QFontMetrics& metrics) {
    int width = kGap * int(digits.size() - 1);
    for (QChar c : digits) width += metrics.tightBoundingRect(QString(c)).width();
    return width;
  };
  for (int px = box.height() + 2; px > 6; --px) {
    font.setPixelSize(px);
    const QFontMetrics metrics(font);
    if (inkWidth(metrics) <= box.width() - 2 && metrics.tightBoundingRect(digits).height() <= box.height()) break;
  }
  p.setFont(font);
  const QFontMetrics metrics(font);
  const QRect ink = metrics.tightBoundingRect(digits);
  const int baseline = box.top() + (box.height() - ink.height()) / 2 - ink.top();
  int x = box.left() + (box.width() - inkWidth(metrics)) / 2;
  for (QChar c : digits) {
    const QRect glyph = metrics.tightBoundingRect(QString(c));
    p.drawText(x - glyph.left(), baseline, QString(c));
    x += glyph.width() + kGap;
  }
}

}  // namespace

QIcon MakeTrayIcon(const TrayIconFace& face) {
  return QIcon(new TrayIconEngine(std::vector<int>(std::begin(kTrayIconSizes), std::end(kTrayIconSizes)),
                                  [face](int size) { return QPixmap::fromImage(PaintTrayIcon(face, size)); }));
}

// A dark rounded tile, the digits as large as they fit in the level colour,
// a thin level bar along the bottom, and the kind: as a label above the
// digits from 40 pixels up (smaller, its Chinese characters would smear),
// below that as a line in its colour along the top.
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
  if (size >= kKindLabelFrom) {
    const int kindHeight = size / 4;
    const QString kind = QString::fromUtf8(face.kind.c_str());
    p.setFont(FittingFont(kind, size - 2, kindHeight));
    p.setPen(FromArgb(face.kindColour));
    p.drawText(QRect(0, 1, size, kindHeight + 1), Qt::AlignCenter, kind);
    top = kindHeight + 1;
  } else {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(2, 0, size - 4, 1), FromArgb(face.kindColour));
    p.setRenderHint(QPainter::Antialiasing);
    top = 1;
  }
  const QColor digitColour = FromArgb(face.barColour == kTrayBarNormal ? 0xFFFFFFFF : face.barColour);
  if (size < kPixelDigitsBelow) {
    const QImage text = PixelDigits(face.digits, digitColour, size);
    if (!text.isNull()) {
      p.drawImage((size - text.width()) / 2, top + (textBottom - top - text.height() + 1) / 2, text);
      return image;
    }
  }
  p.setPen(digitColour);
  DrawSpacedDigits(p, QString::fromUtf8(face.digits.c_str()), QRect(0, top, size, textBottom - top));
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
  rotation_.Tick();
  if (IconVisible()) Refresh();
}

// Only a new reading or face is drawn again: a tray host copies every new
// icon, so redrawing an unchanged one costs it for nothing.
void TrayStripQt::Refresh() {
  const std::optional<RotationShown> shown = rotation_.snapshot().Read();
  if (!shown) {
    if (icon_->toolTip().isEmpty()) icon_->setToolTip(QString::fromUtf8(TrayToolTip(std::nullopt).c_str()));
    if (icon_->icon().isNull()) icon_->setIcon(MakeTrayIcon({}));
    return;
  }
  const TrayIconFace face = TrayIconFaceFor(*shown, parts_.settings);
  if (shown != drawn_) icon_->setToolTip(QString::fromUtf8(TrayToolTip(shown).c_str()));
  if (face != drawnFace_) icon_->setIcon(MakeTrayIcon(face));
  drawn_ = shown;
  drawnFace_ = face;
}

}  // namespace caldera
