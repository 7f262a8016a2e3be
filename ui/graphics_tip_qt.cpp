/*
 * Builds, paints and owns the frameless tip dialog. ShowModal creates it and returns while it is
 * still open. Each button ends in done(), which emits finished; the handler connected there
 * empties the owning pointer and schedules the deletion, so a later ShowModal builds a fresh
 * dialog. The title is painted by hand, and the layout leaves room for it.
 */
#include "ui/graphics_tip_qt.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "model/user_texts.h"
#include "ui/desktop_composites_qt.h"
#include "ui/graphics_tip_addresses.h"
#include "ui/label_font_qt.h"

namespace caldera {
namespace {

constexpr int kWidth = 380, kHeight = 190;
// Used by both the layout's top margin and the painted groove, so text and title row move
// together: the lines start at 34 + 14 = 48.
constexpr int kTitleHeight = 34;
const QColor kBodyTop(34, 39, 50);
const QColor kBodyBottom(20, 23, 31);

// The buttons in the main window's colours: a light plate, the accent blue
// for the default one and under the cursor.
const char* kButtonStyle =
    "QPushButton { color: rgb(245, 248, 252); background: rgba(255, 255, 255, 30);"
    " border: 1px solid rgba(255, 255, 255, 60); border-radius: 4px; padding: 4px 10px; }"
    "QPushButton:hover { background: rgba(47, 126, 236, 140); }"
    "QPushButton:default { border: 1px solid rgb(110, 178, 255); }"
    "QPushButton:focus { border: 1px solid rgb(110, 178, 255); }";

QLabel* TipLine(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setStyleSheet(QStringLiteral("color: rgba(250, 255, 255, 250);"));
  return label;
}

// Only web addresses: a build setting cannot make the buttons run a file.
bool IsWebAddress(const QUrl& url) {
  // QUrl keeps the scheme in lower case, so exact comparisons are enough. An address without a
  // scheme is refused.
  return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

}  // namespace

GraphicsTipDialog::GraphicsTipDialog(QWidget* centreOn)
    : QDialog(centreOn, Qt::Dialog | Qt::FramelessWindowHint), translucent_(DesktopComposites()) {
  setWindowTitle(QString::fromUtf8(kGraphicsTipTitle));
  setFont(MainWindowLabelFont());
  // Set before the window is first shown, since the attribute has to be in place when the native
  // window is created. paintEvent reads the same flag to decide about the corners.
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kWidth, kHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, kTitleHeight + 14, 22, 18);
  layout->setSpacing(6);
  for (const char* line : kGraphicsTipLines) layout->addWidget(TipLine(line, this));
  // Takes up the spare height, which keeps the buttons at the bottom of the fixed-size dialog.
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  auto* nvidia = new QPushButton(QString::fromUtf8(kGraphicsTipNvidia), this);
  auto* amd = new QPushButton(QString::fromUtf8(kGraphicsTipAmd), this);
  auto* cancel = new QPushButton(QString::fromUtf8(kGraphicsTipCancel), this);
  for (QPushButton* b : {nvidia, amd, cancel}) {
    b->setStyleSheet(QString::fromLatin1(kButtonStyle));
    // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would then
    // take over Enter. With this off, Enter stays with the cancel button made default below.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  cancel->setDefault(true);
  layout->addLayout(buttons);
  connect(nvidia, &QPushButton::clicked, this, [this] { OpenAndClose(NvidiaHomePage(), kTipNvidia); });
  connect(amd, &QPushButton::clicked, this, [this] { OpenAndClose(AmdHomePage(), kTipAmd); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(kTipCancelled); });

  // Over the main window while it is shown, else in the middle of the screen.
  QRect frame(QPoint(0, 0), size());
  if (centreOn && centreOn->isVisible()) {
    // The dialog moves in desktop coordinates, and geometry() gives those only for a top-level
    // window, so centreOn has to be one.
    frame.moveCenter(centreOn->geometry().center());
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    frame.moveCenter(screen->availableGeometry().center());
  }
  move(frame.topLeft());
}

void GraphicsTipDialog::OpenAndClose(const char* address, int result) {
  const QUrl url(QString::fromUtf8(address));
  if (IsWebAddress(url)) QDesktopServices::openUrl(url);
  // Runs even when the address was refused, so the button still closes the dialog with its own
  // number.
  done(result);
}

void GraphicsTipDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath body;
  // The half-pixel inset puts the 1-pixel outline on pixel centres: it stays sharp and is not cut
  // off at the window's edge.
  body.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 6, 6);
  // Without a compositor the corners outside the rounded body cannot be see-through, so they get
  // the body's lower colour first.
  if (!translucent_) p.fillRect(rect(), kBodyBottom);
  QLinearGradient fill(0, 0, 0, height());
  fill.setColorAt(0, kBodyTop);
  fill.setColorAt(1, kBodyBottom);
  p.fillPath(body, fill);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.drawPath(body);
  // Title row and the groove under it, as on the main window.
  p.setRenderHint(QPainter::Antialiasing, false);
  // A dark row at y 34 and a faint light one at 35 make the groove; smoothing is off to keep both
  // exactly one pixel high.
  p.fillRect(QRect(1, kTitleHeight, width() - 2, 1), QColor(0, 0, 0, 80));
  p.fillRect(QRect(1, kTitleHeight + 1, width() - 2, 1), QColor(255, 255, 255, 14));
  p.setFont(font());
  p.setPen(QColor(250, 255, 255, 250));
  p.drawText(QRect(14, 0, width() - 28, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromUtf8(kGraphicsTipTitle));
}

// No nested event loop: the start-up step that asks for the tip goes on,
// and the dialog goes when it finishes.
bool GraphicsTipQt::ShowModal() {
  if (dialog_) return true;
  dialog_ = std::make_unique<GraphicsTipDialog>(&mainWindow_);
  // The signal comes from the dialog's own code, so deleting it here directly would destroy an
  // object still in use; deleteLater waits for the event loop. release() comes first, so dialog()
  // is null at once and the pointer does not delete it a second time.
  QObject::connect(dialog_.get(), &QDialog::finished, dialog_.get(), [this] { dialog_.release()->deleteLater(); });
  dialog_->open();
  return true;
}

}  // namespace caldera
