#include "ui/canvas_qt.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>

namespace caldera {
namespace {

constexpr qreal kCentre = 0.5;  // canvas pixel centre -> QPainter coordinate

QColor ToColour(Argb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }
QRect ToRect(PixelRect r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
QPointF ToCentre(PixelPoint p) { return QPointF(p.x + kCentre, p.y + kCentre); }

// b lies on the line from a to c, between them.
bool Collinear(PixelPoint a, PixelPoint b, PixelPoint c) {
  const long cross = long(b.x - a.x) * (c.y - a.y) - long(b.y - a.y) * (c.x - a.x);
  const long dot = long(b.x - a.x) * (c.x - b.x) + long(b.y - a.y) * (c.y - b.y);
  return cross == 0 && dot > 0;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, CanvasResourcesQt& resources)
    : painter_(painter),
      resources_(resources),
      pictures_(resources.pictures()),
      ratio_(painter.device() ? painter.device()->devicePixelRatioF() : 1.0) {
  painter_.setFont(resources.font());
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  painter_.setRenderHint(QPainter::TextAntialiasing);
}

const QImage* QtCanvas::Picture(int id) const { return pictures_.Find(id, ratio_); }

namespace {

// Qt's raster engine hands a blend or fill of 96 scanlines or more to its
// global thread pool, which wakes a worker on every repaint of the window.
// Bands of fewer rows are blended on the painting thread, as fast for a
// window this small.
constexpr int kSerialBandRows = 64;

// Device rows of a band for a picture at an integer ratio; 0 when the picture
// is low enough to draw whole, or the ratio is fractional (bands could then
// not meet on whole pixels).
int BandRows(int deviceHeight, qreal ratio) {
  const int whole = qRound(ratio);
  if (deviceHeight < kSerialBandRows || whole < 1 || !qFuzzyCompare(ratio, whole)) return 0;
  return (kSerialBandRows / whole) * whole;
}

}  // namespace

void QtCanvas::DrawWhole(int left, int top, const QImage& image) {
  const qreal scale = image.devicePixelRatio();
  const int rows = BandRows(image.height(), scale);
  if (rows == 0) {
    painter_.drawImage(left, top, image);
    return;
  }
  for (int y = 0; y < image.height(); y += rows) {
    const int h = std::min(rows, image.height() - y);
    painter_.drawImage(QPointF(left, top + y / scale), image, QRectF(0, y, image.width(), h));
  }
}

void QtCanvas::DrawImage(int pictureId, PixelRect target) {
  const QImage* image = pictures_.Scaled(pictureId, target.Width(), target.Height(), ratio_);
  if (image) DrawWhole(target.left, target.top, *image);
}

void QtCanvas::DrawImagePart(int pictureId, PixelRect source, PixelRect target) {
  const QImage* image = Picture(pictureId);
  if (!image) return;
  const qreal scale = image->devicePixelRatio();
  const QRectF from(source.left * scale, source.top * scale, source.Width() * scale, source.Height() * scale);
  painter_.drawImage(QRectF(ToRect(target)), *image, from);
}

// The pattern is anchored at the window's origin, as a texture brush is. It
// is drawn tile by tile, clipped to the target, each tile in bands: a tiled
// copy of the whole target would cost a window's worth of memory for a
// picture of a few columns.
void QtCanvas::TileImage(int pictureId, PixelRect target) {
  const QImage* tile = Picture(pictureId);
  if (!tile) return;
  const qreal scale = tile->devicePixelRatio();
  const int w = qRound(tile->width() / scale);
  const int h = qRound(tile->height() / scale);
  if (w <= 0 || h <= 0 || target.Width() <= 0 || target.Height() <= 0) return;
  const int whole = std::max(1, qRound(scale));
  const int bandDeviceRows = BandRows(tile->height(), scale);
  const int band = bandDeviceRows > 0 ? bandDeviceRows / whole : h;
  const auto floorTo = [](int v, int step) { return v - ((v % step) + step) % step; };
  for (int y = floorTo(target.top, h); y < target.bottom; y += h) {
    const int top = std::max(y, target.top), bottom = std::min(y + h, target.bottom);
    for (int x = floorTo(target.left, w); x < target.right; x += w) {
      const int left = std::max(x, target.left), right = std::min(x + w, target.right);
      for (int row = top; row < bottom; row += band) {
        const int rows = std::min(band, bottom - row);
        const QRectF from((left - x) * scale, (row - y) * scale, (right - left) * scale, rows * scale);
        painter_.drawImage(QPointF(left, row), *tile, from);
      }
    }
  }
}

void QtCanvas::Fill(PixelRect area, Argb colour) {
  const int whole = std::max(1, qRound(ratio_));
  const int rows = BandRows(area.Height() * whole, whole) / whole;
  if (rows == 0) {
    painter_.fillRect(ToRect(area), ToColour(colour));
    return;
  }
  for (int y = area.top; y < area.bottom; y += rows) {
    painter_.fillRect(QRect(area.left, y, area.Width(), std::min(rows, area.bottom - y)), ToColour(colour));
  }
}

void QtCanvas::SetStroke(Argb colour, int width) {
  QPen pen(ToColour(colour), width);
  // One-pixel segments light both end pixels; wider curves get round joins.
  pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Line(PixelPoint from, PixelPoint to, Argb colour, int width) {
  // A one-pixel row or column is exactly its pixels; filling them is the
  // same picture as stroking and much cheaper (the usage columns are 120).
  if (width <= 1 && (from.x == to.x || from.y == to.y)) {
    painter_.fillRect(QRect(QPoint(std::min(from.x, to.x), std::min(from.y, to.y)),
                            QPoint(std::max(from.x, to.x), std::max(from.y, to.y))),
                      ToColour(colour));
    return;
  }
  SetStroke(colour, width);
  painter_.setRenderHint(QPainter::Antialiasing, from.x != to.x && from.y != to.y);
  painter_.drawLine(ToCentre(from), ToCentre(to));
}

void QtCanvas::Polyline(std::span<const PixelPoint> points, Argb colour, int width) {
  if (points.empty()) return;
  // The anti-aliased hairline dims the pixel where two segments meet; on a
  // straight run there is no need for a joint at every sample.
  QVarLengthArray<QPointF, 160> centres;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && i + 1 < points.size() && Collinear(points[i - 1], points[i], points[i + 1])) continue;
    centres.append(ToCentre(points[i]));
  }
  painter_.setRenderHint(QPainter::Antialiasing, true);
  if (centres.size() == 1) {
    SetStroke(colour, width);
    painter_.drawPoint(centres[0]);
    return;
  }
  // Rows y, y + 1, ... for a flat stretch at y.
  SetStroke(colour, 1);
  for (int row = 0; row < std::max(width, 1); ++row) {
    painter_.drawPolyline(centres.data(), int(centres.size()));
    if (row + 1 < width) {
      for (QPointF& c : centres) c.ry() += 1;
    }
  }
}

void QtCanvas::FillEllipse(PixelRect bounds, Argb colour) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToColour(colour));
  painter_.drawEllipse(QRectF(ToRect(bounds)));
}

TextExtent QtCanvas::MeasureText(std::string_view text) {
  return {qCeil(resources_.Text(text).size().width()), resources_.lineHeight()};
}

void QtCanvas::DrawText(PixelRect box, std::string_view text, Argb colour, TextAlign align) {
  const QStaticText& laidOut = resources_.Text(text);
  const qreal width = laidOut.size().width();
  qreal x = box.left;
  if (align == TextAlign::kCentre) x += (box.Width() - width) / 2;
  if (align == TextAlign::kRight) x = box.right - width;
  painter_.setPen(ToColour(colour));
  painter_.drawStaticText(QPointF(qRound(x), box.top), laidOut);
}

}  // namespace caldera
