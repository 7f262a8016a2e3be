// The detail pop-up is a light glass panel with a thin dark rim, cut into a
// top edge, a body, a side rim and a bottom edge so it stretches to any
// number of lines. The notice is a light callout with a soft shadow and a
// pointer towards the graphics card panel of the main window, cut into a
// top, a repeating middle and a bottom. Each piece is cut from one whole
// drawing, so the pieces meet without seams.
#include "tools/picture_generator/popup_pictures_drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

#include "tools/picture_generator/render_picture.h"
#include "ui/popup_pictures.h"

namespace caldera::generator {
namespace {

using namespace caldera::pictures;

// Rows [top, top + rows) of a whole drawing, in window pixels.
QImage Rows(const QImage& whole, int top, int rows, int scale) {
  return whole.copy(0, top * scale, whole.width(), rows * scale);
}

// Clears a window-pixel rectangle of a piece where the next piece is drawn
// over it, so the two do not add up to a darker or lighter seam.
QImage Cleared(QImage piece, QRect windowPixels, int scale) {
  QPainter p(&piece);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(windowPixels.topLeft() * scale, windowPixels.size() * scale), Qt::transparent);
  return piece;
}

// ---- Detail pop-up ----

const QColor kPanelRim(0, 0, 0, 0x33);
const QColor kPanelGlass(255, 255, 255, 0x99);
constexpr int kPanelWidth = 115;
constexpr int kPanelDrawnHeight = 16;  // enough for both rounded ends

void DrawPanel(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kPanelRim);
  p.drawRoundedRect(QRectF(0, 0, kPanelWidth, kPanelDrawnHeight), 4, 4);
  // The glass replaces the rim inside it rather than lying over it.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.setBrush(kPanelGlass);
  p.drawRoundedRect(QRectF(1, 1, kPanelWidth - 2, kPanelDrawnHeight - 2), 3, 3);
}

// The left rim starts on the top edge's last row and the right rim ends on
// the bottom edge's first row; those two pixels come from the rim alone.
QImage PanelEdge(bool top, int scale) {
  const QImage whole = Render(kPanelWidth, kPanelDrawnHeight, scale, DrawPanel);
  const QImage edge = Rows(whole, top ? 0 : kPanelDrawnHeight - 4, 4, scale);
  return Cleared(edge, top ? QRect(0, 3, 1, 1) : QRect(kPanelWidth - 1, 0, 1, 1), scale);
}

void DrawSeparator(QPainter& p) {
  p.fillRect(QRectF(0, 0, 109, 1), QColor(0, 0, 0, 0x24));
  p.fillRect(QRectF(0, 1, 109, 1), QColor(255, 255, 255, 0x24));
}

// ---- Notice ----

const QColor kCalloutWhite(255, 255, 255, 0xBF);
constexpr int kCalloutWidth = 258, kCalloutHeight = 142;
constexpr int kBodyLeft = 6, kBodyRight = 252, kBodyTop = 21, kBodyBottom = 130;
constexpr qreal kPointerX = 64;

QPainterPath CalloutShape() {
  QPainterPath body;
  body.addRoundedRect(QRectF(kBodyLeft, kBodyTop, kBodyRight - kBodyLeft, kBodyBottom - kBodyTop), 3, 3);
  QPainterPath pointer;
  pointer.moveTo(kPointerX - 8, kBodyTop + 1);
  pointer.lineTo(kPointerX, kBodyTop - 8);
  pointer.lineTo(kPointerX + 8, kBodyTop + 1);
  pointer.closeSubpath();
  return body.united(pointer);
}

void DrawCallout(QPainter& p) {
  const QPainterPath shape = CalloutShape();
  // A soft shadow: strokes of falling width pile up towards the edge.
  for (int k = 5; k >= 1; --k) {
    QPen pen(QColor(0, 0, 0, 9), 2.0 * k);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(shape.translated(0, 1), pen);
  }
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillPath(shape, kCalloutWhite);
}

QImage CalloutPart(int id, int scale) {
  const QImage whole = Render(kCalloutWidth, kCalloutHeight, scale, DrawCallout);
  switch (id) {
    // The middle is repeated from row 24 on, over the top's last row.
    case kNoticeTop: return Cleared(Rows(whole, 0, 25, scale), QRect(0, 24, kCalloutWidth, 1), scale);
    case kNoticeMiddle: return Rows(whole, 70, 2, scale);
    default: return Rows(whole, 125, 17, scale);
  }
}

void DrawInfoIcon(QPainter& p) {
  QLinearGradient green(0, 0, 0, 14);
  green.setColorAt(0, QColor(0x85, 0xD0, 0x07));
  green.setColorAt(1, QColor(0x70, 0xAE, 0x06));
  p.setPen(QPen(QColor(0x5A, 0x8C, 0x05), 1));
  p.setBrush(green);
  p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(7, 4), 1.2, 1.2);
  p.drawRoundedRect(QRectF(6, 6, 2, 5), 0.6, 0.6);
}

}  // namespace

QImage DrawPopupPicture(int id, int width, int height, int scale) {
  switch (id) {
    case kDetailTop: return PanelEdge(true, scale);
    case kDetailBottom: return PanelEdge(false, scale);
    case kDetailBody:
      return Render(width, height, scale, [](QPainter& p) { p.fillRect(QRectF(0, 0, 2, 2), kPanelGlass); });
    case kDetailSide:
      return Render(width, height, scale, [](QPainter& p) { p.fillRect(QRectF(0, 0, 1, 3), kPanelRim); });
    case kDetailSeparator: return Render(width, height, scale, DrawSeparator);
    case kNoticeTop:
    case kNoticeMiddle:
    case kNoticeBottom: return CalloutPart(id, scale);
    case kNoticeIcon: return Render(width, height, scale, DrawInfoIcon);
  }
  return {};
}

}  // namespace caldera::generator
