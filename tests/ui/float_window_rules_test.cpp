// The floating strip's level bar, its first place, the clamp into the
// available area and the docking against the sibling strip.
#include "ui/float_window_rules.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/ui/recording_canvas.h"
#include "ui/float_window_pictures.h"
#include "ui/render_float_window.h"

namespace caldera {
namespace {

// Checks the floating strip's arithmetic: the width and colour of its level bar, where it first
// appears, how it is held inside the available area and how it docks to its sibling. Three tables
// feed parameterized tests, one struct per table holding the input and the expected result of a
// row. The painting tests render onto a recording canvas and read the calls back in drawing order.
// The placement and docking cases build on the 168 x 23 strip size, so an expected coordinate is
// an edge plus or minus one of those numbers.
struct BarCase {
  const char* name;
  int index;
  float value;
  int width;
  BarLevel level;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// case type; a failure then shows the row's name instead of the raw bytes of the struct.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class StripBarTable : public ::testing::TestWithParam<BarCase> {};

TEST_P(StripBarTable, WidthAndColour) {
  const BarCase& c = GetParam();
  Settings settings;
  settings.normalTemp = 50;
  settings.mostTemp = 80;
  settings.usageNormal = 70;
  settings.usageMost = 80;
  EXPECT_EQ(BarWidth(c.value, kFloatStripWidth), c.width);
  EXPECT_EQ(BarLevelFor(c.index, c.value, settings), c.level);
}

// The width is value percent of 168, cut down to a whole pixel: 49 gives 82.32 and so 82, and 60
// gives 100.8 and so 100. A threshold belongs to the higher level, so 50 is already warm and 80
// hot. Indexes 4 and 5 go by the usage thresholds: 60 is normal below 70, though it would be warm
// as a temperature.
INSTANTIATE_TEST_SUITE_P(Bars, StripBarTable,
                         ::testing::Values(BarCase{"HundredFillsTheStrip", 0, 100, 168, BarLevel::kHot},
                                           BarCase{"FiftyIsHalf", 0, 50, 84, BarLevel::kWarm},
                                           BarCase{"FortyNineIsNormal", 1, 49, 82, BarLevel::kNormal},
                                           BarCase{"EightyIsHot", 3, 80, 134, BarLevel::kHot},
                                           BarCase{"AboveHundredStopsAtTheEdge", 0, 130, 168, BarLevel::kHot},
                                           BarCase{"UsageEightyIsHot", 4, 80, 134, BarLevel::kHot},
                                           BarCase{"UsageUsesItsOwnThresholds", 5, 60, 100, BarLevel::kNormal},
                                           BarCase{"ZeroDrawsNoBar", 5, 0, 0, BarLevel::kNormal}),
                         [](const auto& info) { return std::string(info.param.name); });

// The order of calls is part of the check: background, bar, text, lock. At 50 the bar is 84 wide,
// and source and target are the same rectangle, so the picture is cropped and not squeezed. The 8
// x 8 lock sits 7 pixels from the top, the bottom and the right edge.
TEST(StripPainting, BarIsCutFromItsPictureAndTheLockSitsRight) {
  Settings settings;
  settings.normalTemp = 50;
  settings.mostTemp = 80;
  settings.floatLock = true;
  settings.floatBackground = false;
  testing::RecordingCanvas canvas;
  RenderFloatWindow(canvas, RotationShown{0, 50, "CPU: 50 ℃"}, settings);
  ASSERT_EQ(canvas.calls.size(), 4u);
  EXPECT_EQ(canvas.calls[0].picture, pictures::kStripLight);
  EXPECT_EQ(canvas.calls[1].picture, pictures::kStripBarWarm);
  EXPECT_EQ(canvas.calls[1].source, (PixelRect{0, 0, 84, 23}));
  EXPECT_EQ(canvas.calls[1].target, (PixelRect{0, 0, 84, 23}));
  EXPECT_EQ(canvas.calls[2].colour, kStripTextOnLight);
  EXPECT_EQ(canvas.calls[2].align, TextAlign::kCentre);
  EXPECT_EQ(canvas.calls[2].target.top, (23 - testing::RecordingCanvas::kTextHeight) / 2);
  EXPECT_EQ(canvas.calls[3].picture, pictures::kLockOnLight);
  EXPECT_EQ(canvas.calls[3].target, (PixelRect{153, 7, 161, 15}));
}

TEST(StripPainting, BeforeTheFirstReadingOnlyTheBackground) {
  Settings settings;
  testing::RecordingCanvas canvas;
  RenderFloatWindow(canvas, std::nullopt, settings);
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].picture, pictures::kStripDark);
}

// A 1280 x 1024 screen with a 30-pixel panel along the bottom.
constexpr PixelRect kAvailable{0, 0, 1280, 994};
constexpr PixelRect kPanel{0, 994, 1280, 1024};

// Both coordinates must be zero to get the default, which is 10 pixels in from the right edge and
// flush with the bottom: (1102, 971). A place such as (0, 5) is a real one at the left edge and is
// kept.
TEST(StripPlace, ZeroZeroMeansTheBottomRightDefault) {
  EXPECT_EQ(InitialStripPosition({0, 0}, kAvailable), (PixelPoint{1280 - 10 - 168, 994 - 23}));
  EXPECT_EQ(InitialStripPosition({0, 5}, kAvailable), (PixelPoint{0, 5}));
  EXPECT_EQ(InitialStripPosition({300, 200}, {100, 50, 900, 700}), (PixelPoint{300, 200}));
}

struct ClampCase {
  const char* name;
  ClampInput in;
  PixelRect strip;
  bool storeX, storeY;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class StripClampTable : public ::testing::TestWithParam<ClampCase> {};

// Besides the place, the result says for each axis whether the coordinate is to be stored, so a
// row can expect a strip to be moved and yet one axis not to be saved.
TEST_P(StripClampTable, PlacesAndDecidesWhatIsStored) {
  const ClampCase& c = GetParam();
  const ClampResult result = ClampStrip(c.in);
  EXPECT_EQ(result.strip, c.strip);
  EXPECT_EQ(result.storeX, c.storeX);
  EXPECT_EQ(result.storeY, c.storeY);
}

constexpr PixelRect At(int x, int y) { return PixelRect::FromSize(x, y, 168, 23); }

// Without a panel to cover, the lowest top is 994 - 23 = 971; with it the screen's bottom counts,
// 1024 - 23 = 1001, and that y is not stored. At x 1110 the right edge is 1278, so snapping moves
// it by 2 to 1112, but only when nearEdge is set too. A panel on the left moves the left limit
// from 48 to 0.
INSTANTIATE_TEST_SUITE_P(
    Clamp, StripClampTable,
    ::testing::Values(
        ClampCase{"InsideStays", {.strip = At(400, 300), .available = kAvailable}, At(400, 300), true, true},
        ClampCase{"PastTheLeftComesBack", {.strip = At(-50, 300), .available = kAvailable}, At(0, 300), true, true},
        ClampCase{"OverThePanelComesUp", {.strip = At(400, 990), .available = kAvailable}, At(400, 971), true, true},
        ClampCase{"MayCoverThePanel",
                  {.strip = At(400, 1010), .available = kAvailable, .panel = kPanel, .mayCoverPanel = true},
                  At(400, 1001),
                  true,
                  false},
        ClampCase{"SnapsToTheNearerSide",
                  {.strip = At(1110, 300), .available = kAvailable, .snap = true, .nearEdge = true},
                  At(1112, 300),
                  true,
                  true},
        ClampCase{"NoSnapWithoutTheEdgeFlag",
                  {.strip = At(1110, 300), .available = kAvailable, .snap = true},
                  At(1110, 300),
                  true,
                  true},
        ClampCase{"PanelOnTheLeftWidensLeftwards",
                  {.strip = At(-30, 300),
                   .available = {48, 0, 1280, 1024},
                   .panel = PixelRect{0, 0, 48, 1024},
                   .mayCoverPanel = true},
                  At(0, 300),
                  true,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The sibling strip at (500, 400).
constexpr PixelRect kSibling = At(500, 400);

struct DockCase {
  const char* name;
  PixelRect strip;
  std::optional<PixelRect> snapped;
  std::optional<int> side;
};
void PrintTo(const DockCase& c, std::ostream* os) { *os << c.name; }

class StripDockTable : public ::testing::TestWithParam<DockCase> {};

// Both functions get the strip as it was dropped, not the snapped place. A row that names a side
// must also give a snapped place, because the carry-back check dereferences it.
TEST_P(StripDockTable, SnapsAndRecordsTheSide) {
  const DockCase& c = GetParam();
  EXPECT_EQ(SnapBeside(c.strip, kSibling), c.snapped);
  EXPECT_EQ(DockSideAfterDrag(c.strip, kSibling), c.side);
  if (c.side) {
    // Docked, the sibling is carried to where it was snapped against.
    EXPECT_EQ(SiblingDockedPlace(*c.snapped, *c.side), kSibling);
  }
}

// The side tells where the sibling lies as seen from the strip, so a strip dropped on the left
// records kSiblingRight. Dropped at x 336, its right edge is 504, 4 pixels into the sibling; it
// snaps to 500 - 168 = 332 and takes over the sibling's top, 400.
INSTANTIATE_TEST_SUITE_P(
    Dock, StripDockTable,
    ::testing::Values(DockCase{"LeftOfTheSibling", At(500 - 168 + 4, 405), At(332, 400), kSiblingRight},
                      DockCase{"AboveTheSibling", At(520, 400 - 23 + 3), At(500, 377), kSiblingBelow},
                      DockCase{"BelowTheSibling", At(480, 400 + 23 + 2), At(500, 423), kSiblingAbove},
                      DockCase{"RightOfTheSibling", At(500 + 168 - 2, 390), At(668, 400), kSiblingLeft},
                      DockCase{"FarAwayNothing", At(100, 100), std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripDock, DockedSiblingFollowsAtItsSize) {
  const PixelRect strip = At(300, 300);
  EXPECT_EQ(SiblingDockedPlace(strip, kSiblingLeft), At(132, 300));
  EXPECT_EQ(SiblingDockedPlace(strip, kSiblingAbove), At(300, 277));
  EXPECT_EQ(SiblingDockedPlace(strip, kSiblingRight), At(468, 300));
  EXPECT_EQ(SiblingDockedPlace(strip, kSiblingBelow), At(300, 323));
}

// The distance must be below five: a gap of 4 counts as near and a gap of 5 does not, on the right
// side as on the left.
TEST(StripDock, NearSideEdgeWithinFivePixels) {
  EXPECT_TRUE(NearSideEdge(At(4, 300), kAvailable));
  EXPECT_FALSE(NearSideEdge(At(5, 300), kAvailable));
  EXPECT_TRUE(NearSideEdge(At(1280 - 168 - 4, 300), kAvailable));
  EXPECT_FALSE(NearSideEdge(At(1280 - 168 - 5, 300), kAvailable));
}

}  // namespace
}  // namespace caldera
