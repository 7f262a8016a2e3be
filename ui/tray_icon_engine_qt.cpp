/*
 * Serves the pixmap requests of one icon from a few square pictures painted on demand. BestMatch
 * picks an index, Picture paints that picture on first use, and pixmap returns it as it is or as a
 * scaled copy kept in scaled_. paint and scaledPixmap go through pixmap, while actualSize works
 * from the sizes alone and so paints nothing.
 */
#include "ui/tray_icon_engine_qt.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace caldera {
namespace {

int Area(const QSize& size) { return size.width() * size.height(); }

// What a picture of this size shows in a box of size: itself, or scaled down
// to fit, keeping its shape.
QSize FittedSize(QSize picture, const QSize& box) {
  // Only shrinks: a 22 x 22 picture becomes 20 x 20 in a 20 x 30 box but stays 22 x 22 in a 32 x
  // 32 one.
  if (!picture.isNull() && (picture.width() > box.width() || picture.height() > box.height())) {
    picture.scale(box, Qt::KeepAspectRatio);
  }
  return picture;
}

}  // namespace

TrayIconEngine::TrayIconEngine(std::vector<int> sizes, Painter paint)
    : sizes_(std::move(sizes)), paint_(std::move(paint)), pixmaps_(sizes_.size()) {}

// Of two pictures the smaller one when both are at least as large as asked,
// else the larger one; the first of equal ones.
int TrayIconEngine::BestMatch(const QSize& size) const {
  int best = -1;
  const int wanted = Area(size);
  for (int i = 0; i < int(sizes_.size()); ++i) {
    if (best < 0) {
      best = i;
      continue;
    }
    const int a = sizes_[i] * sizes_[i], b = sizes_[best] * sizes_[best];
    // With sizes 16, 22 and 24 and 20 x 20 asked, wanted is 400: 22 replaces 16, which is too
    // small, and then 24 loses to 22, as both are large enough.
    const int chosen = std::min(a, b) >= wanted ? std::min(a, b) : std::max(a, b);
    if (chosen == a) best = i;
  }
  return best;
}

const QPixmap& TrayIconEngine::Picture(int index) {
  QPixmap& picture = pixmaps_[index];
  // A picture that comes back null is not remembered as painted; the next request tries again.
  if (picture.isNull() && paint_) picture = paint_(sizes_[index]);
  return picture;
}

QSize TrayIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
  const int best = BestMatch(size);
  return best < 0 ? QSize() : FittedSize(QSize(sizes_[best], sizes_[best]), size);
}

QPixmap TrayIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
  const int best = BestMatch(size);
  if (best < 0) return {};
  const QPixmap& picture = Picture(best);
  const QSize fitted = FittedSize(picture.size(), size);
  if (fitted == picture.size()) return picture;
  // The first request for a size inserts a null pixmap here, which the next line fills.
  QPixmap& scaled = scaled_[{best, fitted.width(), fitted.height()}];
  if (scaled.isNull()) scaled = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return scaled;
}

QPixmap TrayIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) {
  return pixmap(size, mode, state);
}

void TrayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  const QPaintDevice* device = painter->device();
  // At ratio 2 a rect 22 wide asks for 44 pixels, so a small picture is not stretched on a dense
  // screen.
  const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
  painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  QList<QSize> sizes;
  if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
  for (int size : sizes_) sizes.append(QSize(size, size));
  return sizes;
}

QIconEngine* TrayIconEngine::clone() const {
  auto* copy = new TrayIconEngine(sizes_, paint_);
  // QPixmap shares its data, so this copy is cheap; scaled_ starts empty in the clone and fills
  // again on request.
  copy->pixmaps_ = pixmaps_;
  return copy;
}

QString TrayIconEngine::key() const { return QStringLiteral("CalderaTrayIconEngine"); }

bool TrayIconEngine::isNull() { return sizes_.empty(); }

}  // namespace caldera
