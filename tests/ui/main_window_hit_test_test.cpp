// Which area a point of the main window falls in, where the panels and the
// rescan button are placed for the sensors present, and what repaints as the
// cursor moves.
#include "ui/main_window_hit_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace caldera {
namespace {

using Area = MainWindowArea;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Checks how the main window maps points to areas, from placing the panels to deciding what a
// cursor move repaints. A small set of presence flags is turned into sensor records, from which
// the panel and rescan rectangles are computed; these, together with the link rectangles, are what
// the hit tests, the cursor shape and the hover logic work on. Rectangles include their left and
// top edges and exclude the right and bottom ones. The hover tests keep state between moves, so
// the order of moves within a test matters.
struct Present {
  bool cpu = false, gpu = false, disk = false, board = false;
  int adapters = 0;
};

// The graphics flag and the adapter count are set separately because either can bring up the
// graphics panel: two adapters without a reading are enough, one is not.
void SetPresent(SensorRecords& records, const Present& p) {
  records.flags.cpuValid = p.cpu;
  records.flags.gpuValid = p.gpu;
  records.flags.diskValid = p.disk;
  records.flags.boardValid = p.board;
  records.gpuAdapterCount = p.adapters;
}

// The places a paint gives, with the links where their texts fit.
MainWindowPlaces Place(const Present& p, bool discoveryDone = true) {
  // Discovery counts as done unless the caller says otherwise, so the hit and hover tests see the
  // rescan button behind the panels and not at its initial place.
  SensorRecords records;
  SetPresent(records, p);
  return {PlacePanels(records, discoveryDone), main_window_layout::kLinks};
}

// One set of sensors present and the layout it must give.
struct PlacementCase {
  const char* name;
  Present present;
  bool discoveryDone;
  // Left edge per kind (CPU, graphics, disk, board), -1 for no panel.
  int cpuX, gpuX, diskX, boardX;
  PixelRect rescan;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class PanelPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Checks both ways to a rectangle, the panel lookup and the general area lookup, so that painting
// and hit testing cannot drift apart.
TEST_P(PanelPlacementTest, PanelsLeftToRightForKindsPresentRescanBehindTheLast) {
  const PlacementCase& c = GetParam();
  const MainWindowPlaces areas = Place(c.present, c.discoveryDone);
  const int want[] = {c.cpuX, c.gpuX, c.diskX, c.boardX};
  // The index serves as the panel kind, as the offset from the CPU panel's area and as the
  // position in the wanted list, so all three must keep the order CPU, graphics, disk, board.
  for (int kind = 0; kind < main_window_layout::kPanelKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const auto area = areas.panels.Area(static_cast<main_window_layout::PanelKind>(kind));
    // Compared before the absent case is handled, so a missing panel must come back empty from
    // both lookups.
    EXPECT_EQ(AreaRect(static_cast<MainWindowArea>(static_cast<int>(Area::kCpuPanel) + kind), areas), area);
    if (want[kind] < 0) {
      EXPECT_FALSE(area.has_value());
      continue;
    }
    ASSERT_TRUE(area.has_value());
    // The area that answers starts 6 pixels inside the panel: for the CPU panel at 5 it is 11 to
    // 140. The next panel starts at 140, which leaves a 6-pixel gap between neighbouring areas.
    EXPECT_EQ(*area, (PixelRect{want[kind] + 6, 60, want[kind] + 135, 80}));
  }
  EXPECT_EQ(areas.panels.rescanButton, c.rescan);
  EXPECT_EQ(AreaRect(Area::kRescanButton, areas), c.rescan);
}

// Panels step by 135 pixels from x 5, and an absent kind leaves no hole: without graphics and disk
// the board moves up to 140. The rescan button starts 10 pixels after the last panel, so four
// panels give 410 + 135 + 10 = 555 and none gives 15. Before discovery the flags are ignored and
// the button sits at its fixed 557.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PanelPlacementTest,
    ::testing::Values(
        PlacementCase{"AllFour",
                      {.cpu = true, .gpu = true, .disk = true, .board = true, .adapters = 1},
                      true,
                      5,
                      140,
                      275,
                      410,
                      {555, 62, 596, 78}},
        PlacementCase{"CpuAndBoardOnly", {.cpu = true, .board = true}, true, 5, -1, -1, 140, {285, 62, 326, 78}},
        PlacementCase{
            "TwoAdaptersWithoutReading", {.cpu = true, .adapters = 2}, true, 5, 140, -1, -1, {285, 62, 326, 78}},
        PlacementCase{
            "OneAdapterWithoutReading", {.cpu = true, .adapters = 1}, true, 5, -1, -1, -1, {150, 62, 191, 78}},
        PlacementCase{"NoneFound", {}, true, -1, -1, -1, -1, {15, 62, 56, 78}},
        PlacementCase{"BeforeDiscoveryPlaceholdersOnly",
                      {.cpu = true, .gpu = true, .disk = true, .board = true},
                      false,
                      -1,
                      -1,
                      -1,
                      -1,
                      {557, 62, 598, 78}}),
    [](const auto& info) { return std::string(info.param.name); });

// A point and the area it must fall in; kNone marks places where the window can be dragged.
struct HitCase {
  const char* name;
  PixelPoint point;
  Area area;
};

void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

class AreaAtTest : public ::testing::TestWithParam<HitCase> {};

// CPU and board present: panels at 5 and 140, the rescan button at 285.
TEST_P(AreaAtTest, FindsTheAreaUnderThePoint) {
  // Dragging is tied to the hit test: it starts exactly where no area answers, so a new clickable
  // area also stops being a place to drag from.
  const HitCase& c = GetParam();
  const MainWindowPlaces areas = Place({.cpu = true, .board = true});
  EXPECT_EQ(AreaAt(c.point, areas), c.area);
  EXPECT_EQ(StartsDrag(c.point, areas), c.area == Area::kNone);
}

// Several points sit on edges. The close button takes x 603 but not 604, and the board panel takes
// y 79 because its bottom is 80. The point at x 560 lies in the rescan button's initial place,
// which must not answer once the button has moved to 285.
INSTANTIATE_TEST_SUITE_P(
    Points, AreaAtTest,
    ::testing::Values(
        HitCase{"CloseTopLeft", {588, 13}, Area::kCloseButton},
        HitCase{"CloseBottomRightInside", {603, 27}, Area::kCloseButton},
        HitCase{"CloseRightEdgeIsOutside", {604, 20}, Area::kNone},
        HitCase{"GapBetweenMinimiseAndClose", {586, 20}, Area::kNone},
        HitCase{"Minimise", {570, 20}, Area::kMinimiseButton}, HitCase{"Settings", {550, 20}, Area::kSettingsButton},
        HitCase{"Screenshot", {530, 20}, Area::kScreenshotButton}, HitCase{"Alarm", {510, 20}, Area::kAlarmButton},
        HitCase{"TaskbarCheckBox", {206, 13}, Area::kTaskbarCheckBox},
        HitCase{"FloatCheckBox", {380, 24}, Area::kFloatCheckBox},
        HitCase{"AutostartCheckBox", {489, 12}, Area::kAutostartCheckBox},
        HitCase{"RescanMovedBehindBoard", {290, 70}, Area::kRescanButton},
        HitCase{"RescanFixedPlaceIsEmptyNow", {560, 70}, Area::kNone}, HitCase{"CpuPanel", {20, 70}, Area::kCpuPanel},
        HitCase{"CpuPanelLeftMarginDrags", {8, 70}, Area::kNone}, HitCase{"BoardPanel", {200, 79}, Area::kBoardPanel},
        HitCase{"StatisticsButton", {100, 110}, Area::kStatisticsButton},
        HitCase{"GraphBelowStatistics", {300, 200}, Area::kNone},
        HitCase{"CpuUsageColumn", {540, 150}, Area::kCpuUsageColumn},
        HitCase{"MemoryColumn", {577, 277}, Area::kMemoryColumn}, HitCase{"BetweenColumns", {550, 200}, Area::kNone},
        HitCase{"MemoryCleanup", {531, 310}, Area::kMemoryCleanupButton},
        HitCase{"UpdateLink", {40, 350}, Area::kUpdateLink}, HitCase{"UpdateLinkIconDrags", {20, 350}, Area::kNone},
        HitCase{"FeedbackLink", {360, 366}, Area::kFeedbackLink},
        HitCase{"SuiteSiteLink", {499, 347}, Area::kSuiteSiteLink},
        HitCase{"MakerSiteLink", {584, 366}, Area::kMakerSiteLink}, HitCase{"TitleBanner", {300, 5}, Area::kNone},
        HitCase{"Corner", {0, 0}, Area::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandCursorTest, OverLinksColumnsAndTheThreeButtonsOnly) {
  const MainWindowPlaces areas = Place({.cpu = true, .board = true});
  struct Row {
    PixelPoint point;
    bool hand;
  };
  // The title bar buttons, the check boxes and the CPU panel take clicks, yet they keep the normal
  // cursor, so clickable does not mean hand.
  for (const Row& row : {Row{{40, 350}, true}, Row{{560, 360}, true}, Row{{540, 150}, true}, Row{{540, 250}, true},
                         Row{{540, 320}, true}, Row{{100, 110}, true}, Row{{290, 70}, true}, Row{{590, 20}, false},
                         Row{{550, 20}, false}, Row{{210, 15}, false}, Row{{20, 70}, false}, Row{{300, 200}, false}}) {
    EXPECT_EQ(ShowsHandCursor(row.point, areas), row.hand) << row.point.x << "," << row.point.y;
  }
}

// Holds the hover state across moves, starting with nothing hovered.
class HoverTest : public ::testing::Test {
 protected:
  // Updates the stored state and returns the rectangles to repaint, so each call is judged against
  // the move before it.
  std::vector<PixelRect> MoveTo(PixelPoint p) { return UpdateHover(hover_, p, areas_); }

  MainWindowPlaces areas_ = Place({.cpu = true, .board = true});
  MainWindowHover hover_;
};

TEST_F(HoverTest, EnteringAndLeavingAButtonRepaintsItOnce) {
  EXPECT_THAT(MoveTo({590, 20}), ElementsAre(main_window_layout::kCloseButton));
  EXPECT_TRUE(hover_.close);
  EXPECT_THAT(MoveTo({591, 21}), IsEmpty()) << "moving inside changes nothing";
  // Going straight from one button to another yields both rectangles from a single move. The
  // matcher is ordered, so changing the update order breaks this line.
  EXPECT_THAT(MoveTo({570, 20}), ElementsAre(main_window_layout::kMinimiseButton, main_window_layout::kCloseButton))
      << "the buttons in update order: the one entered, then the one left";
  EXPECT_FALSE(hover_.close);
  EXPECT_TRUE(hover_.minimise);
  EXPECT_THAT(MoveTo({300, 200}), ElementsAre(main_window_layout::kMinimiseButton));
  // Comparing with a fresh state also shows that no other hover flag was left set.
  EXPECT_EQ(hover_, MainWindowHover{});
}

TEST_F(HoverTest, RescanHoverFollowsTheMovedButton) {
  EXPECT_THAT(MoveTo({290, 70}), ElementsAre(areas_.panels.rescanButton));
  EXPECT_TRUE(hover_.rescan);
  // This point is inside the button's initial rectangle, so a hit test against the fixed place
  // would wrongly keep the hover on.
  EXPECT_THAT(MoveTo({560, 70}), ElementsAre(areas_.panels.rescanButton));
  EXPECT_FALSE(hover_.rescan);
}

// Opening and closing must repaint the same rectangle, or parts of the pop-out would stay on
// screen after it closes.
TEST_F(HoverTest, StatisticsOpensAndClosesThePopOutWithAllOfItRepainted) {
  const PixelRect repaint = StatisticsRepaintArea();
  EXPECT_THAT(MoveTo({100, 110}), ElementsAre(repaint));
  EXPECT_TRUE(hover_.statistics);
  // The pop-out: 255 wide from x 63, 48 high from y 124 with four kinds.
  EXPECT_TRUE(repaint.Contains({63, 102}));
  // The last pixel of the pop-out: 63 + 255 - 1 = 317 and 124 + 48 - 1 = 171.
  EXPECT_TRUE(repaint.Contains({317, 171}));
  // This point lies within the open pop-out, which covers y 124 to 171, but outside the statistics
  // button.
  EXPECT_THAT(MoveTo({100, 130}), ElementsAre(repaint)) << "the pop-out itself does not keep it open";
  EXPECT_FALSE(hover_.statistics);
}

// With its underline, which runs 50 pixels from the link's left edge: the
// last pixel of it lies past the right edge of a 50-pixel link.
TEST_F(HoverTest, LinkRepaintsOnEnterAndOnLeave) {
  using main_window_layout::LinkRepaintRect;
  const auto& links = main_window_layout::kLinks;
  EXPECT_THAT(MoveTo({40, 350}), ElementsAre(LinkRepaintRect(links[0])));
  EXPECT_EQ(hover_.link, 0);
  EXPECT_THAT(MoveTo({41, 351}), IsEmpty());
  // Moving from one link to the next repaints both, and the order of the two is left open.
  EXPECT_THAT(MoveTo({370, 350}), UnorderedElementsAre(LinkRepaintRect(links[0]), LinkRepaintRect(links[1])));
  EXPECT_THAT(MoveTo({200, 200}), ElementsAre(LinkRepaintRect(links[1])));
  // Link indexes start at 0, so -1 stands for no link.
  EXPECT_EQ(hover_.link, -1);
  for (const PixelRect& link : links) {
    const PixelRect repaint = LinkRepaintRect(link);
    // Right edges are excluded, so for a link 50 pixels wide, left + 50 is already one pixel
    // outside its own rectangle.
    EXPECT_TRUE(repaint.Contains({link.left + main_window_layout::kLinkUnderlineLength, link.bottom - 4}));
    EXPECT_TRUE(repaint.Contains({link.right - 1, link.bottom - 1}));
  }
}

// A link text wider than its rectangle was painted further left: the link
// answers where it was painted.
TEST_F(HoverTest, LinksFollowWhereThePaintPutThem) {
  // The moved link is 65 pixels wide, so its underline ends at 520 + 50 = 570, inside the right
  // edge of 585. That is why the repaint expected below is the plain rectangle.
  areas_.links[3] = {520, 347, 585, 367};
  EXPECT_EQ(AreaAt({525, 350}, areas_), Area::kMakerSiteLink);
  EXPECT_THAT(MoveTo({525, 350}), ElementsAre(areas_.links[3]));
  EXPECT_EQ(hover_.link, 3);
}

// The statistics and link fields are set by hand because one cursor position cannot hover all
// three at once.
TEST_F(HoverTest, LeavingTheWindowClearsEverythingAndRepaintsAll) {
  MoveTo({590, 20});
  hover_.statistics = true;
  hover_.link = 2;
  // One rectangle for the whole 610 by 373 window, whichever parts were hovered.
  EXPECT_EQ(ClearHover(hover_), (PixelRect{0, 0, 610, 373}));
  EXPECT_EQ(hover_, MainWindowHover{});
}

}  // namespace
}  // namespace caldera
