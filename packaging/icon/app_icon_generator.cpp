// Draws the program's icon: a chip with a thermometer in front of it on the
// dark face of the main window. Writes the PNG sizes of the hicolor theme and
// a scalable SVG from one shape list, so every size shows the same mark.
//
//   caldera_app_icon_generator OUTPUT_FOLDER
//     OUTPUT_FOLDER/<n>x<n>/apps/<id>.png for each size, OUTPUT_FOLDER/scalable/apps/<id>.svg
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

// RenderPng scales the painter by size / kCanvas, so a 16 px icon shrinks each shape by 0.0625.
// RenderSvg spells 256 out in its viewBox, so a change here must be made there too.
constexpr double kCanvas = 256.0;  // shape coordinates
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const char* const kIconId = "com.velmora.Caldera";

enum class Kind { kRoundedRect, kCircle, kLine };

// IconShapes fills these fields by position. Swapping two of the doubles would still compile and
// silently move or resize the shapes.
struct Shape {
  Kind kind;
  double x1, y1, x2, y2;  // rectangle, or circle centre and radius in x2, or line end points
  double radius;          // corner radius, or line width
  QColor fill;            // invalid: none
  QColor stroke;          // invalid: none
  // Read for rectangles and circles; a line takes its width from radius instead.
  double strokeWidth;
  bool detail;  // left out below 32 px, where it would only blur
};

// Both renderers take the face gradient from this pair, which keeps the PNG and SVG colours alike.
const QColor kFaceTop(0x2e, 0x38, 0x48);
const QColor kFaceBottom(0x14, 0x19, 0x21);

// List order is paint order, and later shapes cover earlier ones. The thermometer comes last, so
// its outline, starting at x 160, hides the right edge of the chip, which reaches x 176.
std::vector<Shape> IconShapes() {
  const QColor none;
  const QColor edge(0x4a, 0x5a, 0x72), chip(0x3b, 0x4d, 0x66), die(0x56, 0x70, 0x92), pin(0x9a, 0xad, 0xc6);
  const QColor glass(0xee, 0xf2, 0xf7), outline(0x10, 0x14, 0x1b), mercury(0xff, 0x55, 0x33);
  std::vector<Shape> shapes;
  // The face itself is painted first with its gradient; this is its edge.
  shapes.push_back({Kind::kRoundedRect, 12, 12, 244, 244, 52, none, edge, 6, false});
  // Chip pins, four a side, then the package and the die.
  for (int i = 0; i < 4; ++i) {
    // Gives 84, 108, 132 and 156. It is the upper edge of a side pin but the centre line of a top
    // or bottom pin, hence the 6 taken off and added below.
    const double at = 84 + i * 24;
    shapes.push_back({Kind::kRoundedRect, 40, at, 62, at + 12, 3, pin, none, 0, true});       // left
    shapes.push_back({Kind::kRoundedRect, 170, at, 192, at + 12, 3, pin, none, 0, true});     // right
    shapes.push_back({Kind::kRoundedRect, at - 6, 52, at + 6, 74, 3, pin, none, 0, true});    // top
    shapes.push_back({Kind::kRoundedRect, at - 6, 180, at + 6, 202, 3, pin, none, 0, true});  // bottom
  }
  // Drawn after the pins to cover their inner ends: the left pins run to x 62, six units past the
  // package edge at 56, so no gap shows.
  shapes.push_back({Kind::kRoundedRect, 56, 68, 176, 188, 14, chip, none, 0, false});
  shapes.push_back({Kind::kRoundedRect, 82, 94, 150, 162, 8, die, none, 0, true});
  // The thermometer: outline, glass, mercury, scale.
  shapes.push_back({Kind::kRoundedRect, 160, 28, 212, 200, 26, outline, none, 0, false});
  // A circle leaves y2 and radius at 0, because its radius travels in x2.
  shapes.push_back({Kind::kCircle, 186, 196, 40, 0, 0, outline, none, 0, false});
  // The glass sits 8 units inside the outline at the sides, and the bulb radius drops from 40 to
  // 32, leaving an even dark rim. The tube ends at the bulb's centre so the two merge without a
  // seam.
  shapes.push_back({Kind::kRoundedRect, 168, 36, 204, 196, 18, glass, none, 0, false});
  shapes.push_back({Kind::kCircle, 186, 196, 32, 0, 0, glass, none, 0, false});
  shapes.push_back({Kind::kRoundedRect, 178, 92, 194, 200, 8, mercury, none, 0, false});
  shapes.push_back({Kind::kCircle, 186, 196, 22, 0, 0, mercury, none, 0, false});
  for (int i = 0; i < 4; ++i) {
    // The marks fall at y 56, 78, 100 and 122. The lower two are level with the mercury, which
    // starts at y 92, and being painted later they stay visible where they overlap its left edge.
    const double y = 56 + i * 22;
    shapes.push_back({Kind::kLine, 172, y, 180, y, 4, none, outline, 4, true});
  }
  return shapes;
}

// Sets both pen and brush on each call, so no colour carries over from the shape before.
void PaintShape(QPainter& p, const Shape& s) {
  // Widths are in canvas units and shrink with the painter's scale: the 6 unit face edge is 0.75
  // px wide in the 32 px icon.
  p.setPen(s.stroke.isValid()
               ? QPen(s.stroke, s.kind == Kind::kLine ? s.radius : s.strokeWidth, Qt::SolidLine, Qt::RoundCap)
               : QPen(Qt::NoPen));
  p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
  switch (s.kind) {
    case Kind::kRoundedRect: p.drawRoundedRect(QRectF(s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1), s.radius, s.radius); break;
    case Kind::kCircle: p.drawEllipse(QPointF(s.x1, s.y1), s.x2, s.x2); break;
    case Kind::kLine: p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2)); break;
  }
}

QImage RenderPng(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so without this the corners outside the face could show
  // garbage.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kCanvas, size / kCanvas);
  // The painter is already scaled, so the gradient uses canvas units and spans the face from y 12
  // to 244.
  QLinearGradient face(0, 12, 0, 244);
  face.setColorAt(0, kFaceTop);
  face.setColorAt(1, kFaceBottom);
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawRoundedRect(QRectF(12, 12, 232, 232), 52, 52);
  // The 16, 22 and 24 px icons lose the pins, die and scale marks; from 32 px up the full list is
  // drawn.
  const bool detailed = size >= 32;
  for (const Shape& s : IconShapes()) {
    if (s.detail && !detailed) continue;
    PaintShape(p, s);
  }
  return image;
}

// An invalid colour becomes "none", the counterpart of NoPen and NoBrush in PaintShape.
QString SvgColour(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none"); }

QString SvgShape(const Shape& s) {
  // Each arg() call fills the lowest numbered placeholder left, so the calls must follow the order
  // of the numbers.
  const QString paint = QStringLiteral(" fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\"")
                            .arg(SvgColour(s.fill), SvgColour(s.stroke))
                            .arg(s.kind == Kind::kLine ? s.radius : s.strokeWidth);
  switch (s.kind) {
    case Kind::kRoundedRect:
      return QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"%6/>\n")
          .arg(s.x1)
          .arg(s.y1)
          .arg(s.x2 - s.x1)
          .arg(s.y2 - s.y1)
          .arg(s.radius)
          .arg(paint);
    case Kind::kCircle:
      return QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\"%4/>\n").arg(s.x1).arg(s.y1).arg(s.x2).arg(paint);
    case Kind::kLine:
      return QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke-linecap=\"round\"%5/>\n")
          .arg(s.x1)
          .arg(s.y1)
          .arg(s.x2)
          .arg(s.y2)
          .arg(paint);
  }
  return {};
}

// Draws the detail shapes too, since one file serves every size. The face rectangle and gradient
// ends repeat the numbers in RenderPng and must change together with them.
QString RenderSvg() {
  QString svg =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
          "  <defs><linearGradient id=\"face\" x1=\"0\" y1=\"12\" x2=\"0\" y2=\"244\" gradientUnits=\"userSpaceOnUse\">"
          "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/></linearGradient></defs>\n"
          "  <rect x=\"12\" y=\"12\" width=\"232\" height=\"232\" rx=\"52\" fill=\"url(#face)\"/>\n")
          .arg(SvgColour(kFaceTop), SvgColour(kFaceBottom));
  for (const Shape& s : IconShapes()) svg += SvgShape(s);
  svg += QStringLiteral("</svg>\n");
  return svg;
}

bool WriteText(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The temporary stream is destroyed at the end of this statement, which flushes its text into
  // the file before the error is checked.
  QTextStream(&file) << text;
  return file.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  // Stops at the first failure with status 1, leaving the sizes already written in place.
  for (const int size : kSizes) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(folder) || !RenderPng(size).save(folder + "/" + kIconId + ".png")) {
      std::fprintf(stderr, "cannot write the %d px icon under %s\n", size, qPrintable(folder));
      return 1;
    }
  }
  const QString scalable = out + "/scalable/apps";
  if (!QDir().mkpath(scalable) || !WriteText(scalable + "/" + kIconId + ".svg", RenderSvg())) {
    std::fprintf(stderr, "cannot write the scalable icon under %s\n", qPrintable(scalable));
    return 1;
  }
  return 0;
}
