// The tray icon's face for each kind of reading, and the icon itself drawn
// at the sizes trays ask for: the digits are there and sharp, in the level
// colour once the reading is warm.
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <vector>

#include "ui/label_font_qt.h"
#include "ui/tray_icon_engine_qt.h"
#include "ui/tray_icon_face.h"
#include "ui/tray_strip_qt.h"

namespace caldera {
namespace {

struct FaceCase {
  const char* name;
  RotationShown shown;
  TrayIconFace face;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

Settings Thresholds() {
  Settings s;
  s.normalTemp = 50;
  s.mostTemp = 80;
  s.usageNormal = 70;
  s.usageMost = 90;
  return s;
}

class TrayFaceTable : public ::testing::TestWithParam<FaceCase> {};

TEST_P(TrayFaceTable, DigitsKindAndColours) {
  EXPECT_EQ(TrayIconFaceFor(GetParam().shown, Thresholds()), GetParam().face);
}

const Settings kColours = Thresholds();
constexpr Argb Opaque(uint32_t rgb) { return 0xFF000000 | rgb; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrayFaceTable,
    ::testing::Values(
        FaceCase{
            "CpuNormal", {0, 45.4f, "CPU:45℃"}, {"45", "CPU", Opaque(kColours.cpuColor.Rgb()), kTrayBarNormal, 45}},
        FaceCase{"GraphicsWarm",
                 {1, 50.0f, "显卡:50℃"},
                 {"50", "显卡", Opaque(kColours.graphicColor.Rgb()), kTrayBarWarm, 50}},
        FaceCase{
            "DiskHot", {2, 80.0f, "硬盘:80℃"}, {"80", "硬盘", Opaque(kColours.hardDiskColor.Rgb()), kTrayBarHot, 80}},
        FaceCase{"BoardRounds",
                 {3, 49.6f, "主板:50℃"},
                 {"50", "主板", Opaque(kColours.motherBoardColor.Rgb()), kTrayBarNormal, 49}},
        FaceCase{"CpuUsageBelowItsThreshold", {4, 80.0f, "CPU:80%"}, {"80", "CPU%", 0xFFFFFFFF, kTrayBarWarm, 80}},
        FaceCase{"MemoryFull", {5, 100.0f, "内存:100%"}, {"100", "内存", kTrayMemoryColour, kTrayBarHot, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tray names its item by the tooltip's title: the program's name, with the
// reading under it once there is one.
TEST(TrayToolTip, TitledWithTheProgramsName) {
  EXPECT_EQ(TrayToolTip(std::nullopt), "Kestrel温度监测");
  EXPECT_EQ(TrayToolTip(RotationShown{0, 45.4f, "CPU:45℃"}), "Kestrel温度监测\nCPU:45℃");
  EXPECT_EQ(TrayToolTip(RotationShown{0, 0.0f, ""}), "Kestrel温度监测");
}

// Columns of the image holding a pixel close to colour.
int ColumnsWith(const QImage& image, QColor colour, int top, int bottom) {
  int columns = 0;
  for (int x = 0; x < image.width(); ++x) {
    bool found = false;
    for (int y = top; y < bottom && !found; ++y) {
      const QColor p = image.pixelColor(x, y);
      found = p.alpha() > 200 && std::abs(p.red() - colour.red()) < 30 && std::abs(p.green() - colour.green()) < 30 &&
              std::abs(p.blue() - colour.blue()) < 30;
    }
    columns += found;
  }
  return columns;
}

class TrayIconPicture : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tray_icon_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      new QGuiApplication(argc, argv);
    }
  }
};

TEST_P(TrayIconPicture, DigitsFillTheIconInTheLevelColour) {
  const int size = GetParam();
  const TrayIconFace hot{"87", "CPU", 0xFFFFFB00, kTrayBarHot, 87};
  const QImage image = PaintTrayIcon(hot, size);
  ASSERT_EQ(image.size(), QSize(size, size));
  const QColor red(0xFA, 0x2C, 0x00);
  // The digits span most of the width (a third under the kind label from 40
  // pixels up); the bar runs 87 % along the bottom.
  const int bar = std::max(2, size / 8);
  EXPECT_GT(ColumnsWith(image, red, 0, size - bar - 2), size >= 40 ? size / 3 : size / 2) << "digits at " << size;
  EXPECT_NEAR(ColumnsWith(image, red, size - bar - 1, size - 1), (size - 2) * 87 / 100, 1);
  // Crisp: a good share of the digit pixels are fully lit, not blurred.
  int full = 0, lit = 0;
  for (int y = 0; y < size - bar - 2; ++y) {
    for (int x = 0; x < size; ++x) {
      const QColor p = image.pixelColor(x, y);
      if (p.red() > 120 && p.green() < 110) {
        ++lit;
        full += p.red() > 230;
      }
    }
  }
  EXPECT_GT(full * 3, lit) << "at " << size;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrayIconPicture, ::testing::Values(16, 22, 24, 32, 48),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

// The digit rows of a small icon: between the kind's top line and the bar.
QRect DigitRows(int size) { return QRect(0, 1, size, size - std::max(2, size / 8) - 3); }

bool Lit(QColor p) { return p.red() > 120 || p.green() > 120 || p.blue() > 120; }

// Runs of columns holding a lit pixel in r: one per digit when no two touch.
int ColumnRuns(const QImage& image, QRect r) {
  int runs = 0;
  bool inRun = false;
  for (int x = r.left(); x <= r.right(); ++x) {
    bool lit = false;
    for (int y = r.top(); y <= r.bottom() && !lit; ++y) lit = Lit(image.pixelColor(x, y));
    runs += lit && !inRun;
    inRun = lit;
  }
  return runs;
}

class TraySmallIcon : public TrayIconPicture {};

// Below 20 pixels the digits are the pixel font's: every pixel either the
// digit's colour or the tile, three of them ("100") inside the icon, and
// each of the ten digits its own shape.
TEST_P(TraySmallIcon, PixelDigitsAreSharpApartAndDistinct) {
  const int size = GetParam();
  for (const char* digits : {"7", "45", "88", "100"}) {
    const QImage image = PaintTrayIcon({digits, "CPU%", 0xFFFFFFFF, kTrayBarNormal, 45}, size);
    const QRect rows = DigitRows(size);
    EXPECT_FALSE(Lit(image.pixelColor(0, 5)) || Lit(image.pixelColor(size - 1, 5))) << digits << " runs off the icon";
    int soft = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
      for (int x = 0; x < size; ++x) {
        const QColor p = image.pixelColor(x, y);
        soft += Lit(p) != (p.red() == 255 && p.green() == 255 && p.blue() == 255) || (!Lit(p) && p.red() > 40);
      }
    }
    EXPECT_EQ(soft, 0) << digits << " at " << size << " has blurred pixels";
  }
  std::set<std::vector<QRgb>> shapes;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const QImage image = PaintTrayIcon({std::string(1, digit), "CPU", 0xFFFFFFFF, kTrayBarNormal, 0}, size);
    std::vector<QRgb> pixels;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) pixels.push_back(image.pixel(x, y));
    }
    shapes.insert(pixels);
  }
  EXPECT_EQ(shapes.size(), 10u) << "two digits look the same at " << size;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TraySmallIcon, ::testing::Values(16, 18),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

class TrayDigitsApart : public TrayIconPicture {};

// At every size a tray asks for, no digit runs into the next.
TEST_P(TrayDigitsApart, EveryDigitStandsAlone) {
  const int size = GetParam();
  for (const char* digits : {"7", "45", "88", "100", "111"}) {
    const QImage image = PaintTrayIcon({digits, "CPU", 0xFFFFFFFF, kTrayBarNormal, 45}, size);
    const int labelRows = size >= 40 ? size / 4 + 1 : 1;
    const QRect rows(0, labelRows, size, size - std::max(2, size / 8) - 2 - labelRows);
    EXPECT_EQ(ColumnRuns(image, rows), int(std::strlen(digits))) << digits << " at " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrayDigitsApart, ::testing::Values(16, 18, 22, 24, 32, 44, 48, 64),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

// The digits come from the face the desktop names for its UI font, even
// when that name is a generic one ("Sans Serif" without a desktop theme),
// not from the CJK fallback's digits: that would load a second CJK face.
TEST_F(TrayIconPicture, DigitsComeFromTheDesktopsOwnFace) {
  const QString desktopFace = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
  QFont font = DesktopDigitsFont();
  font.setBold(true);
  font.setPixelSize(20);
  QTextLayout layout(QStringLiteral("45"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs.front().rawFont().familyName(), desktopFace);
}

// CPU usage and memory, both without a colour setting, differ in the small
// icon's top line.
TEST_F(TrayIconPicture, MemoryAndCpuUsageHaveTheirOwnTopLine) {
  const Settings settings = Thresholds();
  const QImage usage = PaintTrayIcon(TrayIconFaceFor({4, 40.0f, "CPU:40%"}, settings), 16);
  const QImage memory = PaintTrayIcon(TrayIconFaceFor({5, 40.0f, "内存:40%"}, settings), 16);
  const QColor a = usage.pixelColor(8, 0), b = memory.pixelColor(8, 0);
  EXPECT_GT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 80)
      << a.name().toStdString() << " against " << b.name().toStdString();
}

// The icon Qt's own pixmap engine would make of the same pictures.
QIcon QtPixmapIcon(const TrayIconFace& face) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 44, 48, 64}) icon.addPixmap(QPixmap::fromImage(PaintTrayIcon(face, size)));
  return icon;
}

bool SamePixels(const QImage& a, const QImage& b) {
  return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                                     b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Our icon engine hands a tray exactly what Qt's pixmap icon would, at every
// size a tray may ask for, on screens of scale 1 and 2, whether the tray asks
// for a pixmap or has the icon paint itself.
TEST_F(TrayIconPicture, OwnEngineShowsWhatQtsPixmapIconWould) {
  const TrayIconFace face{"87", "CPU", 0xFFFFFB00, kTrayBarHot, 87};
  const QIcon ours = MakeTrayIcon(face), qts = QtPixmapIcon(face);
  EXPECT_EQ(ours.availableSizes(), qts.availableSizes());
  for (int size = 8; size <= 96; ++size) {
    SCOPED_TRACE(size);
    for (qreal ratio : {1.0, 2.0}) {
      EXPECT_EQ(ours.actualSize(QSize(size, size)), qts.actualSize(QSize(size, size)));
      EXPECT_TRUE(
          SamePixels(ours.pixmap(QSize(size, size), ratio).toImage(), qts.pixmap(QSize(size, size), ratio).toImage()))
          << "ratio " << ratio;
      QImage a(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied), b = a;
      a.setDevicePixelRatio(ratio);
      b.setDevicePixelRatio(ratio);
      a.fill(Qt::transparent);
      b.fill(Qt::transparent);
      {
        QPainter pa(&a), pb(&b);
        ours.paint(&pa, QRect(0, 0, size, size));
        qts.paint(&pb, QRect(0, 0, size, size));
      }
      EXPECT_TRUE(SamePixels(a, b)) << "painted, ratio " << ratio;
    }
  }
  // Rectangles not square: the picture keeps its shape, as Qt's does, and
  // each comes from the picture Qt would take though both end 20 x 20.
  for (QSize box : {QSize(30, 20), QSize(20, 20), QSize(20, 30)}) {
    EXPECT_EQ(ours.actualSize(box), qts.actualSize(box));
    EXPECT_TRUE(SamePixels(ours.pixmap(box).toImage(), qts.pixmap(box).toImage()))
        << box.width() << "x" << box.height();
  }
  EXPECT_FALSE(ours.isNull());
  EXPECT_FALSE(QIcon(ours).isNull());  // a copy shares the pictures
}

// A tray asks for one size: only the picture serving it is painted, once, so
// the fonts of the sizes it never shows stay unloaded; a copy of the icon
// shares what was painted already.
TEST_F(TrayIconPicture, EnginePaintsOnlyThePicturesAskedFor) {
  std::vector<int> painted;
  const QIcon icon(new TrayIconEngine({16, 22, 44}, [&painted](int size) {
    painted.push_back(size);
    QPixmap picture(size, size);
    picture.fill(Qt::red);
    return picture;
  }));
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {44, 44}}));
  EXPECT_EQ(icon.actualSize(QSize(22, 22)), QSize(22, 22));
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(icon.pixmap(QSize(22, 22), 1.0).size(), QSize(22, 22));
  EXPECT_EQ(QIcon(icon).pixmap(QSize(22, 22), 1.0).size(), QSize(22, 22));
  EXPECT_EQ(painted, std::vector<int>{22});
  EXPECT_EQ(icon.pixmap(QSize(40, 40), 1.0).size(), QSize(40, 40));  // the 44 scaled down
  EXPECT_EQ(painted, (std::vector<int>{22, 44}));
}

// The icons as a tray shows them at 16, 22, 24 and 32 pixels on screens of
// scale 1 and 2, each magnified by whole pixels to about 128, side by side
// for a person to look at: one row per reading.
TEST_F(TrayIconPicture, ScreenshotOfEverySizeAndScale) {
  const Settings settings = Thresholds();
  const RotationShown readings[] = {{0, 45.0f, ""},  {1, 67.0f, ""}, {2, 88.0f, ""}, {3, 31.0f, ""},
                                    {4, 100.0f, ""}, {5, 58.0f, ""}, {5, 9.0f, ""}};
  const int sizes[] = {16, 22, 24, 32, 44, 48, 64};  // 16 ... 32 at scale 1, then doubled
  constexpr int kCell = 136;
  QImage sheet(int(std::size(sizes)) * kCell, int(std::size(readings)) * kCell, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(200, 200, 200));
  QPainter p(&sheet);
  for (size_t row = 0; row < std::size(readings); ++row) {
    for (size_t column = 0; column < std::size(sizes); ++column) {
      const int size = sizes[column], zoom = std::max(1, 128 / size);
      const QImage icon = PaintTrayIcon(TrayIconFaceFor(readings[row], settings), size);
      ASSERT_EQ(icon.size(), QSize(size, size));
      p.drawImage(QRect(int(column) * kCell, int(row) * kCell, size * zoom, size * zoom), icon);
    }
  }
  p.end();
  EXPECT_TRUE(sheet.save(QStringLiteral(CALDERA_BUILD_DIR "/tray_icons.png")));
}

}  // namespace
}  // namespace caldera
