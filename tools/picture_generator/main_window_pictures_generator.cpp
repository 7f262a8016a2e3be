// Draws every picture of the main window, the pop-ups, the strip and the tray
// icon, at 1x and 2x, into PNG files named by resource id ("236.png",
// "236@2x.png"), and writes the Qt resource list that embeds them. Run by the build: main_window_pictures_generator
// OUTDIR
//
// Everything is drawn in window pixels with the painter scaled for 2x, so
// both scales share one description. Straight lines are filled rectangles on
// whole pixels: they stay crisp at 1x and are exactly two pixels wide at 2x.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "model/user_texts.h"
#include "tools/picture_generator/popup_pictures_drawing.h"
#include "tools/picture_generator/render_picture.h"
#include "tools/picture_generator/strip_pictures_drawing.h"
#include "tools/picture_generator/tray_digits_drawing.h"
#include "ui/float_window_pictures.h"
#include "ui/main_window_pictures.h"
#include "ui/popup_pictures.h"
#include "ui/tray_icon_pictures.h"

namespace {

using namespace caldera::pictures;
using caldera::generator::Draw;
using caldera::generator::Render;

// The face: a dark slate with a cool tint.
const QColor kBodyTop(34, 39, 50, 236);
const QColor kBodyBottom(20, 23, 31, 240);
const QColor kGlyph(186, 194, 206);
const QColor kGlyphHover(255, 255, 255);
const QColor kAccent(47, 126, 236);
const QColor kAccentLight(110, 178, 255);

// ---- Frame: one whole-window body, cut into left edge, middle tile and right edge ----

QPainterPath RoundedBody(QRectF r, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// Horizontal bands that run across the whole window; the middle tile repeats
// them, so every band must be the same in every column away from the corners.
void DrawWindowBody(QPainter& p) {
  constexpr int w = 610, h = 373;
  // Soft edge: a faint dark rim outside the body.
  p.fillPath(RoundedBody(QRectF(0, 0, w, h), 7), QColor(0, 0, 0, 90));
  const QPainterPath body = RoundedBody(QRectF(1, 1, w - 2, h - 2), 6);
  QLinearGradient fill(0, 0, 0, h);
  fill.setColorAt(0, kBodyTop);
  fill.setColorAt(1, kBodyBottom);
  p.fillPath(body, fill);

  p.save();
  p.setClipPath(body);
  // Title area, slightly lighter, then a two-row groove under it.
  QLinearGradient title(0, 1, 0, 41);
  title.setColorAt(0, QColor(255, 255, 255, 18));
  title.setColorAt(1, QColor(255, 255, 255, 5));
  p.fillRect(QRectF(0, 1, w, 40), title);
  p.fillRect(QRectF(0, 41, w, 1), QColor(0, 0, 0, 80));
  p.fillRect(QRectF(0, 42, w, 1), QColor(255, 255, 255, 14));
  // Link strip along the bottom edge.
  p.fillRect(QRectF(0, 339, w, 1), QColor(0, 0, 0, 80));
  p.fillRect(QRectF(0, 340, w, 1), QColor(255, 255, 255, 12));
  p.fillRect(QRectF(0, 341, w, h - 341), QColor(0, 0, 0, 34));
  p.restore();

  // A thin light rim just inside the edge, brightest at the top.
  QLinearGradient rim(0, 0, 0, h);
  rim.setColorAt(0, QColor(255, 255, 255, 46));
  rim.setColorAt(0.25, QColor(255, 255, 255, 16));
  rim.setColorAt(1, QColor(255, 255, 255, 10));
  p.setPen(QPen(QBrush(rim), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 5.5, 5.5);
}

QImage WindowBody(int scale) { return Render(610, 373, scale, DrawWindowBody); }

// Columns [from, from + width) of the body, in window pixels. The left edge
// leaves its last column clear: the middle tile starts on it.
QImage FramePart(int id, int scale) {
  const QImage body = WindowBody(scale);
  switch (id) {
    case kFrameLeft: {
      QImage part(7 * scale, 373 * scale, QImage::Format_ARGB32_Premultiplied);
      part.fill(Qt::transparent);
      QPainter p(&part);
      p.drawImage(0, 0, body, 0, 0, 6 * scale, 373 * scale);
      return part;
    }
    case kFrameMiddle: return body.copy(200 * scale, 0, 18 * scale, 373 * scale);
    default: return body.copy(603 * scale, 0, 7 * scale, 373 * scale);
  }
}

// Stretched over the whole window, so it holds only soft shapes: a sheen
// over the top and a card behind the usage columns.
void DrawFace(QPainter& p) {
  constexpr qreal w = 559, h = 348;
  const QPainterPath inside = RoundedBody(QRectF(1, 1, w - 2, h - 2), 6);
  p.setClipPath(inside);
  QLinearGradient sheen(0, 0, 0, h * 0.45);
  sheen.setColorAt(0, QColor(255, 255, 255, 14));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(QRectF(0, 0, w, h * 0.45), sheen);
  QRadialGradient glow(QPointF(w * 0.4, h * 0.55), w * 0.6);
  glow.setColorAt(0, QColor(80, 130, 200, 14));
  glow.setColorAt(1, QColor(80, 130, 200, 0));
  p.fillRect(QRectF(0, 0, w, h), glow);
  // Usage card: window 522..604 x 86..338, scaled into face pixels.
  const qreal sx = w / 610.0, sy = h / 373.0;
  const QRectF card(522 * sx, 86 * sy, 82 * sx, 250 * sy);
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  p.setBrush(QColor(255, 255, 255, 8));
  p.drawRoundedRect(card, 5, 5);
}

// A tab hanging from the top edge behind the check boxes. Its left part stays
// clear, and its left edge keeps a few pixels from the end of the window
// title painted beside it.
void DrawTitleBanner(QPainter& p) {
  constexpr qreal left = 35, w = 325, h = 39;
  QPainterPath tab;
  tab.moveTo(left, 0);
  tab.lineTo(w, 0);
  tab.lineTo(w, h - 9);
  tab.quadTo(w, h, w - 9, h);
  tab.lineTo(left + 9, h);
  tab.quadTo(left, h, left, h - 9);
  tab.closeSubpath();
  QLinearGradient fill(0, 0, 0, h);
  fill.setColorAt(0, QColor(255, 255, 255, 8));
  fill.setColorAt(1, QColor(255, 255, 255, 20));
  p.fillPath(tab, fill);
  p.save();
  p.setClipPath(tab);
  p.fillRect(QRectF(0, h - 1, w, 1), QColor(255, 255, 255, 34));
  p.restore();
  p.setPen(QPen(QColor(0, 0, 0, 60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tab.translated(0, 0.5));
}

// A thermometer, as in front of the application icon's chip.
void DrawProgramIcon(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 240, 245));
  p.drawRoundedRect(QRectF(5.5, 0.5, 5, 11), 2.5, 2.5);
  p.drawEllipse(QPointF(8, 11.8), 3.9, 3.9);
  QLinearGradient hot(0, 4, 0, 16);
  hot.setColorAt(0, QColor(255, 140, 90));
  hot.setColorAt(1, QColor(255, 85, 51));  // the mercury of the application icon
  p.setBrush(hot);
  p.drawRect(QRectF(7, 4, 2, 7));
  p.drawEllipse(QPointF(8, 11.8), 2.6, 2.6);
  for (int y : {3, 5, 7}) p.fillRect(QRectF(11.5, y, 2, 1), QColor(236, 240, 245, 200));
}

// ---- Title buttons: 16 x 15 glyphs with a hover plate ----

enum class Plate { kNone, kLight, kDanger };

void DrawPlate(QPainter& p, Plate plate) {
  if (plate == Plate::kNone) return;
  p.setPen(Qt::NoPen);
  p.setBrush(plate == Plate::kDanger ? QColor(214, 52, 48, 240) : QColor(255, 255, 255, 44));
  p.drawRoundedRect(QRectF(0, 0, 16, 15), 3, 3);
}

QPen GlyphPen(QColor c, qreal width = 1) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void Camera(QPainter& p, QColor c) {
  p.setPen(GlyphPen(c));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2.5, 4.5, 11, 8), 1.5, 1.5);
  p.fillRect(QRectF(5, 3, 4, 1.5), c);
  p.drawEllipse(QPointF(8, 8.5), 2.2, 2.2);
  p.fillRect(QRectF(11, 6, 1, 1), c);
}

void SpeakerCone(QPainter& p, QColor c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const QPointF cone[] = {{2, 5.5}, {4.5, 5.5}, {8, 2.5}, {8, 12.5}, {4.5, 9.5}, {2, 9.5}};
  p.drawPolygon(cone, 6);
}

void SpeakerOn(QPainter& p, QColor c) {
  SpeakerCone(p, c);
  p.setPen(GlyphPen(c, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(6.5, 4.5, 6, 6), -50 * 16, 100 * 16);
  p.drawArc(QRectF(5, 2, 10, 11), -55 * 16, 110 * 16);
}

void SpeakerOff(QPainter& p, QColor c) {
  SpeakerCone(p, c);
  p.setPen(GlyphPen(c, 1.3));
  p.drawLine(QPointF(10.5, 5.5), QPointF(14, 9.5));
  p.drawLine(QPointF(14, 5.5), QPointF(10.5, 9.5));
}

void Gear(QPainter& p, QColor c) {
  const QPointF centre(8, 7.5);
  QPainterPath gear;
  gear.addEllipse(centre, 4.4, 4.4);
  for (int i = 0; i < 8; ++i) {
    QPainterPath tooth;
    tooth.addRect(QRectF(-1.2, -6.3, 2.4, 3));
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(45.0 * i);
    gear = gear.united(t.map(tooth));
  }
  QPainterPath hole;
  hole.addEllipse(centre, 1.9, 1.9);
  p.fillPath(gear.subtracted(hole), c);
}

void Minus(QPainter& p, QColor c) { p.fillRect(QRectF(4, 7, 8, 1), c); }

void Cross(QPainter& p, QColor c) {
  p.setPen(GlyphPen(c, 1.4));
  p.drawLine(QPointF(4.5, 4), QPointF(11.5, 11));
  p.drawLine(QPointF(11.5, 4), QPointF(4.5, 11));
}

Draw Button(void (*glyph)(QPainter&, QColor), bool hover, bool danger = false) {
  return [=](QPainter& p) {
    DrawPlate(p, hover ? (danger ? Plate::kDanger : Plate::kLight) : Plate::kNone);
    glyph(p, hover ? kGlyphHover : kGlyph);
  };
}

// ---- Check boxes ----

void CheckBox(QPainter& p, bool on) {
  p.setPen(QPen(on ? QColor(104, 166, 250) : QColor(140, 150, 166), 1));
  p.setBrush(on ? kAccent : QColor(0, 0, 0, 80));
  p.drawRoundedRect(QRectF(0.5, 0.5, 12, 12), 2.5, 2.5);
  if (!on) return;
  p.setPen(GlyphPen(Qt::white, 1.7));
  const QPointF tick[] = {{3.2, 6.6}, {5.5, 8.9}, {9.9, 4.1}};
  p.drawPolyline(tick, 3);
}

// ---- History graph background, 447 x 211 at window 58, 97 ----

constexpr int kGraphLeft = 58, kGraphTop = 97;

// Temperature lines: 100, 75, 50, 25 and 0 degrees at two pixels a degree.
constexpr int kDegreeRows[] = {99, 149, 199, 249, 299};
// Time lines under the centres of the "5min" ... "1min" and "当前" labels.
constexpr int kTimeColumns[] = {65, 151, 237, 327, 415, 502};

void GraphBackground(QPainter& p) {
  constexpr int w = 447, h = 211;
  QLinearGradient fill(0, 0, 0, h);
  fill.setColorAt(0, QColor(6, 8, 12, 110));
  fill.setColorAt(1, QColor(6, 8, 12, 150));
  p.fillRect(QRectF(0, 0, w, h), fill);
  const QColor border(255, 255, 255, 26);
  p.fillRect(QRectF(0, 0, w, 1), border);
  p.fillRect(QRectF(0, h - 1, w, 1), border);
  p.fillRect(QRectF(0, 1, 1, h - 2), border);
  p.fillRect(QRectF(w - 1, 1, 1, h - 2), border);

  const int top = kDegreeRows[0] - kGraphTop, bottom = kDegreeRows[4] - kGraphTop;
  // Dotted half-steps: 87.5, 62.5, 37.5 and 12.5 degrees.
  for (int i = 0; i + 1 < 5; ++i) {
    const int y = (kDegreeRows[i] + kDegreeRows[i + 1]) / 2 - kGraphTop;
    for (int x = 2; x < w - 2; x += 4) p.fillRect(QRectF(x, y, 2, 1), QColor(255, 255, 255, 14));
  }
  for (int x : kTimeColumns) {
    p.fillRect(QRectF(x - kGraphLeft, top, 1, bottom - top), QColor(255, 255, 255, 22));
    p.fillRect(QRectF(x - kGraphLeft, bottom + 1, 1, 4), QColor(255, 255, 255, 70));
  }
  for (int row : kDegreeRows) {
    const int y = row - kGraphTop;
    p.fillRect(QRectF(1, y, w - 2, 1), QColor(255, 255, 255, row == 299 ? 70 : 34));
  }
}

// ---- Temperature bar: a light trough and three fills ----

void BarShape(QPainter& p, QColor top, QColor bottom, QColor edge, int glossAlpha) {
  const QRectF r(0.5, 0.5, 83, 19);
  QLinearGradient fill(0, 0, 0, 20);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, 4, 4);
  QLinearGradient gloss(0, 1, 0, 10);
  gloss.setColorAt(0, QColor(255, 255, 255, glossAlpha));
  gloss.setColorAt(1, QColor(255, 255, 255, glossAlpha / 4));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(QRectF(1.5, 1.5, 81, 8), 3, 3);
}

void BarTrough(QPainter& p) {
  BarShape(p, QColor(206, 212, 221), QColor(176, 184, 196), QColor(30, 34, 42, 230), 40);
  p.fillRect(QRectF(3, 1, 78, 1), QColor(0, 0, 0, 36));
}

// ---- Link icons, 20 x 20 ----

void UpdateIcon(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 4.5, 2, 6));
  const QPointF head[] = {{5.8, 9.5}, {14.2, 9.5}, {10, 14}};
  p.drawPolygon(head, 3);
  p.drawRect(QRectF(6, 15, 8, 1.3));
}

void FeedbackIcon(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(64, 178, 116));
  p.drawRoundedRect(QRectF(1.5, 3, 17, 11.5), 3.5, 3.5);
  const QPointF tail[] = {{5, 13}, {5, 18}, {10, 13}};
  p.drawPolygon(tail, 3);
  p.setBrush(Qt::white);
  for (qreal x : {6.0, 10.0, 14.0}) p.drawEllipse(QPointF(x, 8.75), 1.25, 1.25);
}

void HomeIcon(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 146, 44));
  const QPointF roof[] = {{1.5, 10}, {10, 2}, {18.5, 10}};
  p.drawPolygon(roof, 3);
  p.drawRect(QRectF(4, 9, 12, 9));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(8.5, 12, 3, 6), 0.8, 0.8);
}

void GlobeIcon(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(32, 164, 190));
  p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
  p.setPen(QPen(QColor(255, 255, 255, 235), 1.1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(10, 10), 3.4, 7.6);
  p.drawLine(QPointF(2.2, 10), QPointF(17.8, 10));
  p.drawLine(QPointF(3.6, 6), QPointF(16.4, 6));
  p.drawLine(QPointF(3.6, 14), QPointF(16.4, 14));
}

// ---- Rescan sprite: hover, normal and pressed arrows side by side ----

void RefreshArrow(QPainter& p, qreal left, QColor c) {
  const QPointF centre(left + 8, 8);
  p.setPen(GlyphPen(c, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(centre.x() - 5, centre.y() - 5, 10, 10), 60 * 16, 280 * 16);
  // Arrow head at the arc's start, pointing along it.
  const qreal a = 60 * M_PI / 180;
  const QPointF tip(centre.x() + 5 * std::cos(a), centre.y() - 5 * std::sin(a));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const QPointF head[] = {tip + QPointF(-3.2, -1.6), tip + QPointF(1.4, -2.6), tip + QPointF(0.6, 2.2)};
  p.drawPolygon(head, 3);
}

void RescanSprite(QPainter& p) {
  RefreshArrow(p, 0, kAccentLight);
  RefreshArrow(p, 16, kGlyph);
  RefreshArrow(p, 32, QColor(130, 138, 150));
}

// ---- Statistics button and its pop-out ----

void StatisticsButton(QPainter& p) {
  QLinearGradient fill(0, 0, 0, 22);
  fill.setColorAt(0, QColor(255, 255, 255, 34));
  fill.setColorAt(1, QColor(255, 255, 255, 12));
  p.setPen(QPen(QColor(255, 255, 255, 58), 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 0.5, 89, 21), 4, 4);
  // A small column chart.
  p.fillRect(QRectF(8, 11, 3, 6), QColor(255, 214, 70));
  p.fillRect(QRectF(12, 7, 3, 10), kAccentLight);
  p.fillRect(QRectF(16, 9, 3, 8), QColor(110, 220, 120));
  QFont font;
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"), QStringLiteral("Sans")});
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(QColor(245, 248, 252));
  p.drawText(QRectF(23, 0, 54, 22), Qt::AlignCenter, QString::fromUtf8(caldera::kStatisticsButtonText));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 226, 235));
  const QPointF caret[] = {{79, 9.5}, {85, 9.5}, {82, 13}};
  p.drawPolygon(caret, 3);
}

void StatisticsBackground(QPainter& p) { p.fillRect(QRectF(0, 0, 2, 2), QColor(16, 20, 28, 240)); }

QImage DrawPicture(int id, int width, int height, int scale) {
  const auto render = [&](const Draw& draw) { return Render(width, height, scale, draw); };
  switch (id) {
    case kFrameLeft:
    case kFrameMiddle:
    case kFrameRight: return FramePart(id, scale);
    case kFace: return render(DrawFace);
    case kProgramIcon: return render(DrawProgramIcon);
    case kTitleBanner: return render(DrawTitleBanner);
    case kCheckBoxOn: return render([](QPainter& p) { CheckBox(p, true); });
    case kCheckBoxOff: return render([](QPainter& p) { CheckBox(p, false); });
    case kScreenshot: return render(Button(Camera, false));
    case kScreenshotHover: return render(Button(Camera, true));
    case kSoundOn: return render(Button(SpeakerOn, false));
    case kSoundOnHover: return render(Button(SpeakerOn, true));
    case kSoundOff: return render(Button(SpeakerOff, false));
    case kSoundOffHover: return render(Button(SpeakerOff, true));
    case kSettings: return render(Button(Gear, false));
    case kSettingsHover: return render(Button(Gear, true));
    case kMinimise: return render(Button(Minus, false));
    case kMinimiseHover: return render(Button(Minus, true));
    case kClose: return render(Button(Cross, false));
    case kCloseHover: return render(Button(Cross, true, true));
    case kGraphBackground: return render(GraphBackground);
    case kBarBackground: return render(BarTrough);
    case kBarNormal:
      return render(
          [](QPainter& p) { BarShape(p, QColor(130, 222, 108), QColor(46, 158, 62), QColor(24, 96, 34), 70); });
    case kBarWarm:
      return render(
          [](QPainter& p) { BarShape(p, QColor(255, 204, 92), QColor(236, 132, 26), QColor(150, 80, 8), 70); });
    case kBarHot:
      return render(
          [](QPainter& p) { BarShape(p, QColor(255, 118, 106), QColor(210, 40, 40), QColor(124, 18, 18), 70); });
    case kLinkUpdate: return render(UpdateIcon);
    case kLinkFeedback: return render(FeedbackIcon);
    case kLinkSuiteSite: return render(HomeIcon);
    case kLinkMakerSite: return render(GlobeIcon);
    case kRescanSprite: return render(RescanSprite);
    case kStatisticsButton: return render(StatisticsButton);
    case kStatisticsBackground: return render(StatisticsBackground);
  }
  return caldera::generator::DrawPopupPicture(id, width, height, scale);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);

  QString list = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n");
  const auto write = [&](int id, int width, int height, auto draw) {
    for (int scale : {1, 2}) {
      const QString name = QString::number(id) + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
      const QImage image = draw(id, width, height, scale);
      if (image.width() != width * scale || image.height() != height * scale ||
          !image.save(dir + QLatin1Char('/') + name, "PNG")) {
        std::fprintf(stderr, "cannot draw or write picture %s\n", qPrintable(name));
        return false;
      }
      list += QStringLiteral("  <file>") + name + QStringLiteral("</file>\n");
    }
    return true;
  };
  for (const Picture& picture : kMainWindowPictures) {
    if (!write(picture.id, picture.width, picture.height, DrawPicture)) return 1;
  }
  for (const Picture& picture : kPopupPictures) {
    if (!write(picture.id, picture.width, picture.height, DrawPicture)) return 1;
  }
  for (const Picture& picture : kFloatWindowPictures) {
    if (!write(picture.id, picture.width, picture.height, caldera::generator::DrawStripPicture)) return 1;
  }
  for (const Picture& picture : kTrayIconPictures) {
    if (!write(picture.id, picture.width, picture.height, caldera::generator::DrawTrayDigitsPicture)) return 1;
  }
  list += QStringLiteral("</qresource>\n</RCC>\n");

  QFile qrc(dir + QStringLiteral("/main_window_pictures.qrc"));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QTextStream(&qrc) << list;
  return 0;
}
