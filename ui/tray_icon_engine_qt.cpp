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
  if (!picture.isNull() && (picture.width() > box.width() || picture.height() > box.height())) {
    picture.scale(box, Qt::KeepAspectRatio);
  }
  return picture;
}

}  // namespace

TrayIconEngine::TrayIconEngine(std::vector<QPixmap> pixmaps) : pixmaps_(std::move(pixmaps)) {}

// Of two pictures the smaller one when both are at least as large as asked,
// else the larger one; the first of equal ones.
const QPixmap* TrayIconEngine::BestMatch(const QSize& size) const {
  const QPixmap* best = nullptr;
  const int wanted = Area(size);
  for (const QPixmap& candidate : pixmaps_) {
    if (!best) {
      best = &candidate;
      continue;
    }
    const int a = Area(candidate.size()), b = Area(best->size());
    const int chosen = std::min(a, b) >= wanted ? std::min(a, b) : std::max(a, b);
    if (chosen == a) best = &candidate;
  }
  return best;
}

QSize TrayIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
  const QPixmap* best = BestMatch(size);
  return best ? FittedSize(best->size(), size) : QSize();
}

QPixmap TrayIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
  const QPixmap* best = BestMatch(size);
  if (!best) return {};
  const QSize fitted = FittedSize(best->size(), size);
  if (fitted == best->size()) return *best;
  QPixmap& scaled = scaled_[{best, fitted.width(), fitted.height()}];
  if (scaled.isNull()) scaled = best->scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return scaled;
}

QPixmap TrayIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) {
  return pixmap(size, mode, state);
}

void TrayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  const QPaintDevice* device = painter->device();
  const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
  painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  QList<QSize> sizes;
  if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
  for (const QPixmap& p : pixmaps_) sizes.append(p.size());
  return sizes;
}

QIconEngine* TrayIconEngine::clone() const { return new TrayIconEngine(pixmaps_); }

QString TrayIconEngine::key() const { return QStringLiteral("CalderaTrayIconEngine"); }

bool TrayIconEngine::isNull() { return pixmaps_.empty(); }

}  // namespace caldera
