#pragma once
// One picture of the generator: width x height window pixels drawn at scale
// (1 or 2) on a transparent image, antialiased, the painter scaled so the
// drawing code works in window pixels.
#include <QImage>
#include <QPainter>

#include <functional>

namespace caldera::generator {

using Draw = std::function<void(QPainter&)>;

inline QImage Render(int width, int height, int scale, const Draw& draw) {
  QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  draw(p);
  return image;
}

}  // namespace caldera::generator
