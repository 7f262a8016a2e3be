// The tray icon's face for each kind of reading, and the icon itself drawn
// at the sizes trays ask for: the digits are there and sharp, in the level
// colour once the reading is warm.
#include "ui/tray_icon_face.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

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

TEST_P(TrayFaceTable, DigitsKindAndColours) { EXPECT_EQ(TrayIconFaceFor(GetParam().shown, Thresholds()), GetParam().face); }

const Settings kColours = Thresholds();
constexpr Argb Opaque(uint32_t rgb) { return 0xFF000000 | rgb; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrayFaceTable,
    ::testing::Values(
        FaceCase{"CpuNormal", {0, 45.4f, "CPU:45℃"}, {"45", "CPU", Opaque(kColours.cpuColor.Rgb()), kTrayBarNormal, 45}},
        FaceCase{"GraphicsWarm", {1, 50.0f, "显卡:50℃"}, {"50", "显卡", Opaque(kColours.graphicColor.Rgb()), kTrayBarWarm, 50}},
        FaceCase{"DiskHot", {2, 80.0f, "硬盘:80℃"}, {"80", "硬盘", Opaque(kColours.hardDiskColor.Rgb()), kTrayBarHot, 80}},
        FaceCase{"BoardRounds", {3, 49.6f, "主板:50℃"}, {"50", "主板", Opaque(kColours.motherBoardColor.Rgb()), kTrayBarNormal, 49}},
        FaceCase{"CpuUsageBelowItsThreshold", {4, 80.0f, "CPU:80%"}, {"80", "CPU%", 0xFFFFFFFF, kTrayBarWarm, 80}},
        FaceCase{"MemoryFull", {5, 100.0f, "内存:100%"}, {"100", "内存", 0xFFFFFFFF, kTrayBarHot, 100}}),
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
  // The digits span most of the width (a third under the kind label from 32
  // pixels up); the bar runs 87 % along the bottom.
  const int bar = std::max(2, size / 8);
  EXPECT_GT(ColumnsWith(image, red, 0, size - bar - 2), size >= 32 ? size / 3 : size / 2) << "digits at " << size;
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

}  // namespace
}  // namespace caldera
