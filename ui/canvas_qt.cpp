#include "ui/canvas_qt.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <QVarLengthArray>

namespace caldera {
namespace {

constexpr qreal kCentre = 0.5;  // canvas pixel centre -> QPainter coordinate

QColor ToColour(Argb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }
QRect ToRect(PixelRect r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
QPointF ToCentre(PixelPoint p) { return QPointF(p.x + kCentre, p.y + kCentre); }
QString ToText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

Qt::Alignment ToAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::kCentre: return Qt::AlignHCenter;
    case TextAlign::kRight: return Qt::AlignRight;
    case TextAlign::kLeft: break;
  }
  return Qt::AlignLeft;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, const PictureSetQt& pictures, const QFont& font)
    : painter_(painter), pictures_(pictures), metrics_(font, painter.device()),
      ratio_(painter.device() ? painter.device()->devicePixelRatioF() : 1.0) {
  painter_.setFont(font);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  painter_.setRenderHint(QPainter::TextAntialiasing);
}

const QImage* QtCanvas::Picture(int id) const { return pictures_.Find(id, ratio_); }

void QtCanvas::DrawImage(int pictureId, PixelRect target) {
  if (const QImage* image = Picture(pictureId)) painter_.drawImage(ToRect(target), *image);
}

void QtCanvas::DrawImagePart(int pictureId, PixelRect source, PixelRect target) {
  const QImage* image = Picture(pictureId);
  if (!image) return;
  const qreal scale = image->devicePixelRatio();
  const QRectF from(source.left * scale, source.top * scale, source.Width() * scale, source.Height() * scale);
  painter_.drawImage(QRectF(ToRect(target)), *image, from);
}

// The pattern is anchored at the window's origin, as a texture brush is.
void QtCanvas::TileImage(int pictureId, PixelRect target) {
  const QImage* image = Picture(pictureId);
  if (!image) return;
  const int w = int(image->width() / image->devicePixelRatio());
  const int h = int(image->height() / image->devicePixelRatio());
  if (w <= 0 || h <= 0) return;
  painter_.save();
  painter_.setClipRect(ToRect(target), Qt::IntersectClip);
  const auto floorTo = [](int v, int step) { return v >= 0 ? v - v % step : v - ((v % step) + step) % step; };
  for (int y = floorTo(target.top, h); y < target.bottom; y += h) {
    for (int x = floorTo(target.left, w); x < target.right; x += w) painter_.drawImage(QRect(x, y, w, h), *image);
  }
  painter_.restore();
}

void QtCanvas::Fill(PixelRect area, Argb colour) { painter_.fillRect(ToRect(area), ToColour(colour)); }

void QtCanvas::SetStroke(Argb colour, int width) {
  QPen pen(ToColour(colour), width);
  // One-pixel segments light both end pixels; wider curves get round joins.
  pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Line(PixelPoint from, PixelPoint to, Argb colour, int width) {
  SetStroke(colour, width);
  painter_.setRenderHint(QPainter::Antialiasing, from.x != to.x && from.y != to.y);
  painter_.drawLine(ToCentre(from), ToCentre(to));
}

void QtCanvas::Polyline(std::span<const PixelPoint> points, Argb colour, int width) {
  if (points.empty()) return;
  QVarLengthArray<QPointF, 160> centres;
  for (PixelPoint p : points) centres.append(ToCentre(p));
  SetStroke(colour, width);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  if (centres.size() == 1) {
    painter_.drawPoint(centres[0]);
    return;
  }
  painter_.drawPolyline(centres.data(), int(centres.size()));
}

void QtCanvas::FillEllipse(PixelRect bounds, Argb colour) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToColour(colour));
  painter_.drawEllipse(QRectF(ToRect(bounds)));
}

TextExtent QtCanvas::MeasureText(std::string_view text) {
  return {metrics_.horizontalAdvance(ToText(text)), metrics_.height()};
}

void QtCanvas::DrawText(PixelRect box, std::string_view text, Argb colour, TextAlign align) {
  painter_.setPen(ToColour(colour));
  painter_.drawText(ToRect(box), int(ToAlignment(align) | Qt::AlignTop | Qt::TextSingleLine), ToText(text));
}

}  // namespace caldera
