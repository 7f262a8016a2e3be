// The floating strip is a dark or a light plate with a level bar in three
// colours behind its text, and a small padlock mark for the locked strip.
// Drawn without antialiasing: every edge lies on whole pixels.
#include "tools/picture_generator/strip_pictures_drawing.h"

#include <QLinearGradient>
#include <QPainter>

#include "tools/picture_generator/render_picture.h"
#include "ui/float_window_pictures.h"

namespace caldera::generator {
namespace {

using namespace caldera::pictures;

// The strip's body: an outer edge, a one-pixel inner line, the fill, and
// softened corner pixels.
void StripBackground(QPainter& p, QColor fill, QColor inner, QColor edge, QColor corner) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRectF(0, 0, 168, 23), edge);
  p.fillRect(QRectF(1, 1, 166, 21), inner);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRectF(2, 2, 164, 19), fill);
  for (const QPointF c : {QPointF(0, 0), QPointF(167, 0), QPointF(0, 22), QPointF(167, 22)}) {
    p.fillRect(QRectF(c, QSizeF(1, 1)), corner);
  }
}

// A level bar: a one-pixel transparent margin, an outline, a vertical gradient.
void StripBar(QPainter& p, QColor outline, QColor top, QColor bottom) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRectF(1, 1, 166, 21), outline);
  QLinearGradient fill(0, 2, 0, 21);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.fillRect(QRectF(2, 2, 164, 19), fill);
}

// A padlock's T: a two-row bar and the two centre columns below it.
void LockGlyph(QPainter& p, QColor colour) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRectF(0, 0, 8, 2), colour);
  p.fillRect(QRectF(3, 2, 2, 6), colour);
}

}  // namespace

QImage DrawStripPicture(int id, int width, int height, int scale) {
  const auto render = [&](const Draw& draw) { return Render(width, height, scale, draw); };
  switch (id) {
    case kStripDark:
      return render([](QPainter& p) {
        StripBackground(p, QColor(0, 0, 0, 0xCC), QColor(0x3D, 0x3D, 0x3D, 0xD6), QColor(0, 0, 0),
                        QColor(0, 0, 0, 0x72));
      });
    case kStripLight:
      return render([](QPainter& p) {
        StripBackground(p, QColor(255, 255, 255, 0xCC), QColor(255, 255, 255, 0xE6), QColor(8, 8, 8, 0xFD),
                        QColor(0x60, 0x60, 0x60, 0x70));
      });
    case kStripBarNormal:
      return render([](QPainter& p) {
        StripBar(p, QColor(0xA3, 0xE7, 0x00), QColor(0x94, 0xD2, 0x00), QColor(0x7D, 0xB1, 0x00));
      });
    case kStripBarWarm:
      return render([](QPainter& p) {
        StripBar(p, QColor(0xFF, 0xA0, 0x0D), QColor(0xFA, 0x98, 0x00), QColor(0xDD, 0x85, 0x00));
      });
    case kStripBarHot:
      return render([](QPainter& p) {
        StripBar(p, QColor(0xFF, 0x38, 0x0D), QColor(0xFA, 0x2C, 0x00), QColor(0xDD, 0x25, 0x00));
      });
    case kLockOnLight: return render([](QPainter& p) { LockGlyph(p, QColor(0, 0, 0, 0x4D)); });
    case kLockOnDark: return render([](QPainter& p) { LockGlyph(p, QColor(255, 255, 255, 0x4D)); });
  }
  return {};
}

}  // namespace caldera::generator
