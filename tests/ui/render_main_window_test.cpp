// The main window's picture as painting calls: where the history, the panels,
// the bars, the usage columns and the statistics land for the records given.
#include "ui/render_main_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "model/user_texts.h"
#include "tests/ui/recording_canvas.h"
#include "ui/draw_label.h"
#include "ui/main_window_colours.h"
#include "ui/main_window_pictures.h"
#include "ui/statistics_lines.h"
#include "ui/temperature_bar.h"

namespace caldera {
namespace {

using testing::CallKind;
using testing::CanvasCall;
using testing::RecordingCanvas;

class RenderMainWindowTest : public ::testing::Test {
 protected:
  // Tests start in the state after the sensor search, in which panels depend on the records; the
  // placeholder test sets this back to false.
  RenderMainWindowTest() { run_.discoveryDone = true; }

  // The record is owned through a pointer, so the returned reference stays valid when more cores
  // are added and the vector moves its elements.
  CoreRecord& AddCore(float current) {
    auto core = std::make_unique<CoreRecord>();
    core->current = current;
    records_.cores.push_back(std::move(core));
    return *records_.cores.back();
  }
  // Appends the same sample count times. Successive calls build a history from oldest to newest.
  void AddHistory(int count, HistorySample sample) {
    for (int i = 0; i < count; ++i) AppendHistory(records_.history, sample);
  }

  // Paints on a fresh canvas, so calls of an earlier rendering do not mix in. It also stores the
  // places that came back: placement_ and links_ mean something only after a call to this.
  RecordingCanvas Render() {
    RecordingCanvas canvas;
    const MainWindowPlaces places = RenderMainWindow(canvas, {records_, settings_, run_, hover_, false, trayShown_});
    placement_ = places.panels;
    links_ = places.links;
    return canvas;
  }

  // Lines drawn in one colour by a usage column; its segments reach 5 pixels
  // below the column's hit rectangle.
  static std::vector<CanvasCall> ColumnLines(const RecordingCanvas& canvas, PixelRect column, Argb colour) {
    // The area is 64 pixels high, counted from the column's top, because the lowest segment is
    // drawn at top + 63. A line belongs to the column if its first point lies inside.
    const PixelRect drawn{column.left, column.top, column.right, column.top + 64};
    std::vector<CanvasCall> found;
    for (const CanvasCall& c : canvas.Of(CallKind::kLine)) {
      if (c.colour == colour && drawn.Contains(c.points[0])) found.push_back(c);
    }
    return found;
  }

  SensorRecords records_;
  Settings settings_;
  RunState run_;
  MainWindowHover hover_;
  bool trayShown_ = false;
  // Filled by Render(), like links_ below.
  PanelPlacement placement_;
  LinkPlaces links_{};
};

// ---- History graph ----

struct HistoryCase {
  const char* name;
  int samples;
  int value;
  // Expected x of the oldest and newest point, and the height shared by all points since the
  // samples are equal.
  int firstX, lastX, y;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class HistoryPositions : public RenderMainWindowTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryPositions, OldestAndNewestPointsAndHeight) {
  const HistoryCase& c = GetParam();
  // The history draws a kind only if its flag is set. With the CPU alone there is exactly one
  // curve.
  records_.flags.cpuValid = true;
  AddCore(50);
  AddHistory(c.samples, {.cpu = c.value});

  const auto curves = Render().Of(CallKind::kPolyline);
  ASSERT_EQ(curves.size(), 1u);
  const std::vector<PixelPoint>& points = curves[0].points;
  // The count is asserted before front() and back() are used, which need a non-empty list.
  ASSERT_EQ(points.size(), std::size_t(c.samples));
  EXPECT_EQ(points.front(), (PixelPoint{c.firstX, c.y}));
  EXPECT_EQ(points.back(), (PixelPoint{c.lastX, c.y}));
  EXPECT_EQ(curves[0].width, 2);
  EXPECT_EQ(curves[0].colour, settings_.cpuColor.Argb());
}

// The newest sample is at x 502 and each older one 3 pixels further left: 148 samples begin at 502
// - 147 x 3 = 61, and 10 begin at 475. A degree is 2 pixels up from 299, so 40 gives 219 and 110
// gives 79, above the graph. The wild value ends 2000 pixels above the baseline; doubling it would
// give 4000000000, more than a 32-bit int holds.
INSTANTIATE_TEST_SUITE_P(Samples, HistoryPositions,
                         ::testing::Values(HistoryCase{"OneSampleAtTheRightEnd", 1, 40, 502, 502, 219},
                                           HistoryCase{"FullBufferFrom61To502", 148, 40, 61, 502, 219},
                                           HistoryCase{"ZeroDegreesOnTheBaseline", 10, 0, 475, 502, 299},
                                           HistoryCase{"HundredDegreesAtTheTop", 10, 100, 475, 502, 99},
                                           HistoryCase{"AboveHundredAboveTheGraph", 3, 110, 496, 502, 79},
                                           HistoryCase{"WildValueStaysFarOff", 2, 2000000000, 499, 502, 299 - 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refilled history: four samples of the last run, a gap where the program
// was not running, then two of this run. The curve breaks at the gap, and
// the points keep the slots of their times.
TEST_F(RenderMainWindowTest, HistoryBreaksTheCurveWhereNoSampleWasTaken) {
  records_.flags.cpuValid = true;
  AddCore(50);
  AddHistory(4, {.cpu = 40});
  // These entries take up slots but must add no points; the 0 in them is not a temperature.
  AddHistory(3, {.cpu = 0, .taken = false});
  AddHistory(2, {.cpu = 60});

  const auto curves = Render().Of(CallKind::kPolyline);
  // Nine slots end at x 502, so the oldest is at 502 - 8 x 3 = 478 and the fourth at 487. The gap
  // takes 490, 493 and 496, and the second curve starts at 499. Without the kept slots the first
  // curve would move right by 9 pixels.
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0].points.size(), 4u);
  ASSERT_EQ(curves[1].points.size(), 2u);
  EXPECT_EQ(curves[0].points.front(), (PixelPoint{478, 219}));
  EXPECT_EQ(curves[0].points.back(), (PixelPoint{487, 219}));
  EXPECT_EQ(curves[1].points.front(), (PixelPoint{499, 179}));
  EXPECT_EQ(curves[1].points.back(), (PixelPoint{502, 179}));
}

// The graphics card was missing in the last run and is there in this one:
// its line starts with this run's samples, the CPU's runs through both.
TEST_F(RenderMainWindowTest, HistoryLeavesAKindOutWhereTheRefilledSampleHadNoValue) {
  records_.flags.cpuValid = true;
  records_.flags.gpuValid = true;
  AddCore(50);
  // The absent mark is needed because the card's temperature is left at 0 here, which would
  // otherwise be drawn as a point on the baseline.
  AddHistory(3, {.cpu = 40, .gpuAbsent = true});
  AddHistory(2, {.cpu = 40, .gpu = 60});

  const auto curves = Render().Of(CallKind::kPolyline);
  // The two curves are two kinds, not one kind broken in two: the CPU has all five points and the
  // card has the last two.
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].colour, settings_.cpuColor.Argb());
  EXPECT_EQ(curves[0].points.size(), 5u);
  EXPECT_EQ(curves[1].colour, settings_.graphicColor.Argb());
  ASSERT_EQ(curves[1].points.size(), 2u);
  for (const PixelPoint& point : curves[1].points) EXPECT_EQ(point.y, 179) << "no point on the 0 °C line";
}

TEST_F(RenderMainWindowTest, HistoryDrawsOneCurvePerPresentKindInOrder) {
  records_.flags.cpuValid = true;
  records_.flags.diskValid = true;
  records_.flags.boardValid = true;
  AddCore(50);
  // The samples hold 70 for the graphics card, but its flag is not set, so no curve is drawn for
  // it. The flag decides, not the stored value.
  AddHistory(5, {.cpu = 50, .gpu = 70, .disk = 30, .board = 25});

  const auto curves = Render().Of(CallKind::kPolyline);
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[0].colour, settings_.cpuColor.Argb());
  EXPECT_EQ(curves[1].colour, settings_.hardDiskColor.Argb());
  // Two pixels per degree: 30 degrees are 60 pixels above the baseline at 299.
  EXPECT_EQ(curves[1].points[0].y, 299 - 60);
  EXPECT_EQ(curves[2].colour, settings_.motherBoardColor.Argb());
  EXPECT_EQ(curves[2].points[0].y, 299 - 50);
}

TEST_F(RenderMainWindowTest, NoHistoryNoCurves) {
  records_.flags.cpuValid = true;
  AddCore(50);
  // Neither a valid flag nor a current reading is enough; without samples not even an empty
  // polyline may be sent.
  EXPECT_TRUE(Render().Of(CallKind::kPolyline).empty());
}

// ---- Panels ----

TEST_F(RenderMainWindowTest, CpuAndBoardOnlyPlaceTwoPanelsAndMoveTheRescanButton) {
  records_.flags.cpuValid = true;
  records_.flags.boardValid = true;
  AddCore(47);
  records_.board.current = 33;

  const RecordingCanvas canvas = Render();
  const auto dots = canvas.Of(CallKind::kEllipse);
  ASSERT_EQ(dots.size(), 2u);
  // Panels follow each other at steps of 135 pixels with no gap for missing kinds, so the board
  // takes the second place at 13 + 135 = 148.
  EXPECT_EQ(dots[0].target, PixelRect::FromSize(13, 66, 9, 9));
  EXPECT_EQ(dots[0].colour, settings_.cpuColor.Argb());
  EXPECT_EQ(dots[1].target, PixelRect::FromSize(148, 66, 9, 9));
  EXPECT_EQ(dots[1].colour, settings_.motherBoardColor.Argb());
  EXPECT_EQ(canvas.Texts("CPU").size(), 1u);
  EXPECT_EQ(canvas.Texts("主板").size(), 1u);
  EXPECT_TRUE(canvas.Texts("显卡").empty());

  // The button comes after the last panel: 15 + 2 x 135 = 285. With no panel at all it is at 15.
  EXPECT_EQ(placement_.rescanButton, (PixelRect{285, 62, 326, 78}));
  const auto rescan = canvas.Pictures(pictures::kRescanSprite);
  ASSERT_EQ(rescan.size(), 1u);
  EXPECT_EQ(rescan[0].target, PixelRect::FromSize(285, 62, 16, 16));
  // One picture holds several states of the button side by side. Without hovering, the part for
  // the normal state is cut out.
  EXPECT_EQ(rescan[0].source, PixelRect::FromSize(pictures::kRescanNormalSourceX, 0, 16, 16));
  const auto label = canvas.Texts(kRescan);
  ASSERT_EQ(label.size(), 1u);
  // The label begins where the 16-pixel icon ends: 285 + 16.
  EXPECT_EQ(label[0].target.left, 301);

  EXPECT_EQ(placement_.Area(main_window_layout::PanelKind::kBoard), (PixelRect{146, 60, 275, 80}));
  // A kind without a panel has no area at all, rather than an empty rectangle.
  EXPECT_FALSE(placement_.Area(main_window_layout::PanelKind::kDisk).has_value());
  // Values centred over the bars: 47 and 33 degrees.
  const auto cpuValue = canvas.Texts("47℃");
  ASSERT_EQ(cpuValue.size(), 1u);
  EXPECT_EQ(cpuValue[0].align, TextAlign::kCentre);
  EXPECT_EQ(cpuValue[0].colour, main_window_colours::kPanelValue);
  EXPECT_EQ(canvas.Texts("33℃").size(), 1u);
}

TEST_F(RenderMainWindowTest, BeforeDiscoveryFourPlaceholdersAndTheFixedRescanButton) {
  run_.discoveryDone = false;
  const RecordingCanvas canvas = Render();
  EXPECT_EQ(canvas.Texts(kFetching).size(), 4u);
  const auto dots = canvas.Of(CallKind::kEllipse);
  ASSERT_EQ(dots.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dots[i].target.left, 13 + 135 * i);
  // Here the button has a fixed place, and the step rule does not apply: 15 + 4 x 135 would be
  // 555.
  EXPECT_EQ(canvas.Pictures(pictures::kRescanSprite)[0].target.left, 557);
  // Placeholders are painted, but no panel area is reported for them.
  EXPECT_FALSE(placement_.Area(main_window_layout::PanelKind::kCpu).has_value());
}

TEST_F(RenderMainWindowTest, NoSensorsSaysSoBesideTheRescanButton) {
  // Discovery is done and no kind is flagged valid, which is the case that calls for the notice.
  const RecordingCanvas canvas = Render();
  const auto notice = canvas.Texts(kNoSensors);
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(placement_.rescanButton, (PixelRect{15, 62, 56, 78}));
  // The notice must start right of the button, or the two would be painted over each other.
  EXPECT_GE(notice[0].target.left, placement_.rescanButton.right);
  EXPECT_TRUE(canvas.Of(CallKind::kEllipse).empty());
}

TEST_F(RenderMainWindowTest, TwoAdaptersWithoutTemperatureShowTheIntegratedCardText) {
  // A second adapter makes the difference: with no temperature to show, the panel still appears
  // and carries a text in place of the value. The next test has one adapter and gets no panel.
  records_.gpuAdapterCount = 2;
  records_.flags.gpuValid = false;

  const RecordingCanvas canvas = Render();
  EXPECT_EQ(canvas.Texts("显卡").size(), 1u);
  EXPECT_EQ(canvas.Texts(kIntegratedGraphics).size(), 1u);
  // The bar is the empty trough only.
  EXPECT_EQ(canvas.Pictures(pictures::kBarBackground).size(), 1u);
  for (int fill : {pictures::kBarNormal, pictures::kBarWarm, pictures::kBarHot}) {
    EXPECT_TRUE(canvas.Pictures(fill).empty());
  }
}

TEST_F(RenderMainWindowTest, OneAdapterWithoutTemperatureShowsNoPanel) {
  records_.gpuAdapterCount = 1;
  const RecordingCanvas canvas = Render();
  EXPECT_TRUE(canvas.Texts("显卡").empty());
  EXPECT_TRUE(canvas.Texts(kIntegratedGraphics).empty());
}

TEST_F(RenderMainWindowTest, DiskZeroUnreadFallsBackToDiskOne) {
  records_.flags.diskValid = true;
  records_.disks.diskCount = 2;
  // A reading of 0 counts as not read, so the panel moves on to disk 1.
  records_.disks.current[0] = 0;
  records_.disks.current[1] = 38;

  const RecordingCanvas canvas = Render();
  EXPECT_EQ(canvas.Texts("38℃").size(), 1u);
  const auto fill = canvas.Pictures(pictures::kBarNormal);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0].target, PixelRect::FromSize(5 + 51, 60, 31, 20));  // trunc(38 x 0.84)
}

TEST_F(RenderMainWindowTest, SingleDiskUnreadShowsNeitherValueNorFill) {
  records_.flags.diskValid = true;
  // The count says that entry 1 is not in use, so the fallback to the next disk must not reach it.
  records_.disks.diskCount = 1;
  records_.disks.current[1] = 38;  // stale entry of a disk that is gone
  const RecordingCanvas canvas = Render();
  EXPECT_TRUE(canvas.Texts("38℃").empty());
  EXPECT_TRUE(canvas.Pictures(pictures::kBarNormal).empty());
}

// ---- Temperature bar ----

struct BarCase {
  const char* name;
  int value;
  // The constants for the fills are compared directly, so 0 is free to mean that just the trough
  // is drawn.
  int picture;  // 0: no fill
  int width;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class TemperatureBarFills : public ::testing::TestWithParam<BarCase> {};

TEST_P(TemperatureBarFills, PictureAndWidth) {
  const BarCase& c = GetParam();
  RecordingCanvas canvas;
  // The bar is at (100, 60), with 60 as the normal and 90 as the highest temperature; the expected
  // colours follow from these two limits.
  DrawTemperatureBar(canvas, c.value, 100, 60, 60, 90);
  ASSERT_FALSE(canvas.calls.empty());
  // The trough has to come first, since the fill is painted over it.
  EXPECT_EQ(canvas.calls[0].picture, pictures::kBarBackground);
  EXPECT_EQ(canvas.calls[0].target, PixelRect::FromSize(100, 60, 84, 20));
  if (c.picture == 0) {
    EXPECT_EQ(canvas.calls.size(), 1u);
    return;
  }
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[1].picture, c.picture);
  // Source and target have the same width, so the fill picture is cut off at the value and not
  // squeezed into the space.
  EXPECT_EQ(canvas.calls[1].source, PixelRect::FromSize(0, 0, c.width, 20));
  EXPECT_EQ(canvas.calls[1].target, PixelRect::FromSize(100, 60, c.width, 20));
}

// The width is 0.84 pixels per degree, cut to a whole number: 95 gives 79.8, so 79, and 59 gives
// 49.56, so 49. At 120 the result 100.8 is held at the trough's 84. A value equal to a limit
// already has the hotter colour: 60 is warm and 90 is hot. From 151 up, at 0 and below it the bar
// stays empty.
INSTANTIATE_TEST_SUITE_P(Values, TemperatureBarFills,
                         ::testing::Values(BarCase{"NinetyFiveWithMostTempNinetyIsHot", 95, pictures::kBarHot, 79},
                                           BarCase{"AtMostTempIsHot", 90, pictures::kBarHot, 75},
                                           BarCase{"AtNormalTempIsWarm", 60, pictures::kBarWarm, 50},
                                           BarCase{"BelowNormalTemp", 59, pictures::kBarNormal, 49},
                                           BarCase{"AboveHundredStopsAtTheTroughEnd", 120, pictures::kBarHot, 84},
                                           BarCase{"ZeroIsEmpty", 0, 0, 0},
                                           BarCase{"AboveHundredFiftyIsEmpty", 151, 0, 0},
                                           BarCase{"NegativeIsEmpty", -5, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderMainWindowTest, HotCpuPanelUsesTheHotFill) {
  records_.flags.cpuValid = true;
  AddCore(95);
  // No limits are set here, so 95 must be hot by the default settings. The width of 79 is the one
  // from the bar cases above.
  const auto fill = Render().Pictures(pictures::kBarHot);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0].target, PixelRect::FromSize(56, 60, 79, 20));
}

// ---- Usage columns ----

struct UsageColourCase {
  const char* name;
  int usage;
  // Segments expected to be lit, out of 20.
  int lit;
  // A pointer to the settings field, so the expected colour is read from the same Settings object
  // the window is painted with.
  ColourSetting Settings::*colour;
};

void PrintTo(const UsageColourCase& c, std::ostream* os) { *os << c.name; }

class UsageColumns : public RenderMainWindowTest, public ::testing::WithParamInterface<UsageColourCase> {};

TEST_P(UsageColumns, LitSegmentsAndColour) {
  const UsageColourCase& c = GetParam();
  // The same figure goes to the CPU and to the memory, so one loop can check both columns.
  AddCore(40).usage = c.usage;
  records_.memory.load = c.usage;

  const RecordingCanvas canvas = Render();
  const Argb colour = (settings_.*c.colour).Argb();
  for (PixelRect column : {main_window_layout::kCpuUsageColumn, main_window_layout::kMemoryColumn}) {
    const auto lit = ColumnLines(canvas, column, colour);
    // A segment is drawn as two lines, a left and a right half, so the number of lines is twice
    // that of the segments.
    ASSERT_EQ(lit.size(), std::size_t(2 * c.lit)) << "column at y " << column.top;
    for (int k = 0; k < c.lit; ++k) {
      // Counted from the bottom in steps of 3: segment 0 is at top + 63, segment 1 at top + 60,
      // and the last of 20 at top + 6. In each pair the left half comes first, and the halves
      // leave a gap between x 20 and 22.
      const int y = column.top + 63 - 3 * k;
      EXPECT_EQ(lit[2 * k].points[0], (PixelPoint{column.left, y}));
      EXPECT_EQ(lit[2 * k].points[1], (PixelPoint{column.left + 20, y}));
      EXPECT_EQ(lit[2 * k + 1].points[0], (PixelPoint{column.left + 22, y}));
      EXPECT_EQ(lit[2 * k + 1].points[1], (PixelPoint{column.left + 42, y}));
    }
    // All 20 segments are drawn dark whatever the usage is, 40 lines in total; the lit ones come
    // in addition.
    EXPECT_EQ(ColumnLines(canvas, column, main_window_colours::kUsageSegmentOff).size(), 40u);
  }
}

// One segment stands for 5 percent, rounded up: 47 / 5 = 9.4 lights 10, and 1 percent already
// lights one. The colour changes above its limit and not on it, so 70 is still normal while 71 has
// the next colour.
INSTANTIATE_TEST_SUITE_P(Usage, UsageColumns,
                         ::testing::Values(UsageColourCase{"FortySevenLightsTen", 47, 10, &Settings::usageNormalColor},
                                           UsageColourCase{"NinetyOneAboveMostLightsNineteen", 91, 19,
                                                           &Settings::usageMostColor},
                                           UsageColourCase{"SeventyOneIsMore", 71, 15, &Settings::usageMoreColor},
                                           UsageColourCase{"SeventyIsStillNormal", 70, 14, &Settings::usageNormalColor},
                                           UsageColourCase{"OneLightsOne", 1, 1, &Settings::usageNormalColor},
                                           UsageColourCase{"HundredLightsAll", 100, 20, &Settings::usageMostColor},
                                           UsageColourCase{"ZeroLightsNone", 0, 0, &Settings::usageNormalColor}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderMainWindowTest, WithoutCoresTheCpuColumnStaysDarkAndHasNoFigure) {
  records_.memory.load = 50;
  const RecordingCanvas canvas = Render();
  const Argb normal = settings_.usageNormalColor.Argb();
  EXPECT_TRUE(ColumnLines(canvas, main_window_layout::kCpuUsageColumn, normal).empty());
  // 50 percent lights 10 segments, which are 20 lines. The memory column shows that the dark CPU
  // column is not caused by a missing colour.
  EXPECT_EQ(ColumnLines(canvas, main_window_layout::kMemoryColumn, normal).size(), 20u);
  EXPECT_EQ(canvas.Texts("50%").size(), 1u);
  // A machine without core records must show no CPU figure, which is different from showing a
  // usage of zero.
  EXPECT_EQ(canvas.Texts("0%").size(), 0u);
}

// ---- Statistics ----

TEST(StatisticsFiguresTest, CpuAggregatesOverCores) {
  SensorRecords records;
  // Adds a core with the given figures; the calls build on each other, so the second check sees
  // three cores.
  const auto add = [&](float maximum, float minimum, float average) {
    auto core = std::make_unique<CoreRecord>();
    core->maximum = maximum;
    core->minimum = minimum;
    core->average = average;
    records.cores.push_back(std::move(core));
  };
  add(70, 30, 40);
  add(80, 35, 20);
  // Largest maximum, largest minimum, mean of averages (30) raised to 35.
  EXPECT_EQ(CpuStatistics(records), (StatisticsFigures{80, 35, 35}));
  add(60, 20, 65);
  // The mean is now (40 + 20 + 65) / 3, about 41.7. That is above the minimum of 35, so it stays
  // as it is.
  EXPECT_EQ(CpuStatistics(records), (StatisticsFigures{80, 35, 125.0f / 3}));
  // No cores give zeros, so the mean must not be divided by a count of 0.
  EXPECT_EQ(CpuStatistics(SensorRecords{}), (StatisticsFigures{0, 0, 0}));
}

TEST(StatisticsFiguresTest, DiskTakesTheFirstDiskWithAMaximum) {
  DiskTable disks;
  disks.diskCount = 3;
  disks.maximum[1] = 45;
  disks.minimum[1] = 31;
  disks.average[1] = 38;
  disks.maximum[2] = 50;
  // Disk 0 has a maximum of 0 and is passed over. Disk 1 then supplies all three figures, although
  // disk 2 has a higher maximum: first counts, not largest.
  EXPECT_EQ(DiskStatistics(disks), (StatisticsFigures{45, 31, 38}));
  EXPECT_EQ(DiskStatistics(DiskTable{}), (StatisticsFigures{0, 0, 0}));
}

TEST_F(RenderMainWindowTest, StatisticsPopOutListsPresentKindsInTheirColours) {
  records_.flags.cpuValid = true;
  records_.flags.diskValid = true;
  // This count sets the height of the background; the rows shown come from the flags and records.
  records_.flags.sensorKindCount = 4;  // CPU, disk, memory, CPU usage
  CoreRecord& core = AddCore(50);
  core.maximum = 71.6f;
  core.minimum = 30.2f;
  core.average = 44.5f;
  records_.disks.diskCount = 1;
  records_.disks.maximum[0] = 41;
  records_.disks.minimum[0] = 33;
  records_.disks.average[0] = 36.4f;

  // The same records without hovering must not show the pop-out.
  EXPECT_TRUE(Render().Pictures(pictures::kStatisticsBackground).empty());
  hover_.statistics = true;
  const RecordingCanvas canvas = Render();

  const auto background = canvas.Pictures(pictures::kStatisticsBackground);
  ASSERT_EQ(background.size(), 1u);
  // A single pixel of the picture is stretched over the whole area.
  EXPECT_EQ(background[0].source, PixelRect::FromSize(0, 0, 1, 1));
  // Four kinds at 22 pixels less 40 make it 48 pixels high.
  EXPECT_EQ(background[0].target, PixelRect::FromSize(63, 124, 255, 4 * 22 - 40));
  // Figures are rounded to whole degrees: 71.6 becomes 72 and 30.2 becomes 30, while the half in
  // 44.5 goes down to 44.
  const auto cpu = canvas.Texts("CPU：最高  72℃   最低  30℃   平均：44℃");
  const auto disk = canvas.Texts("硬盘：最高  41℃   最低  33℃   平均：36℃");
  ASSERT_EQ(cpu.size(), 1u);
  ASSERT_EQ(disk.size(), 1u);
  // The text keeps the colour chosen in the settings but gets an alpha of 250, so the alpha is
  // replaced before comparing.
  EXPECT_EQ(cpu[0].colour, (Argb(250) << 24) | settings_.cpuColor.Rgb());
  EXPECT_EQ(disk[0].colour, (Argb(250) << 24) | settings_.hardDiskColor.Rgb());
  EXPECT_EQ(cpu[0].target.left, 68);
  // 22-pixel rows from y 129, each text centred in its row.
  EXPECT_EQ(disk[0].target.top - cpu[0].target.top, 22);
  // A text box is one pixel higher than the measured 16, so 17. In a row of 22 that leaves (22 -
  // 17) / 2 = 2 pixels above, which puts the text at y 131.
  EXPECT_EQ(cpu[0].target.top, 129 + (22 - 17) / 2);
}

// ---- Texts and links ----

TEST(DrawLabelTest, CentresVerticallyAndWidensForLongTexts) {
  RecordingCanvas canvas;
  // "abc" needs 21 + 1 = 22 pixels, less than the 60 given, so the box keeps its width.
  DrawLabel(canvas, 10, 20, 60, 25, "abc", 0, TextAlign::kRight);
  DrawLabel(canvas, 10, 20, 14, 10, "abcd", 0, TextAlign::kCentre);
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[0].target, PixelRect::FromSize(10, 24, 60, 17));  // (25 - 17) / 2 below the top
  EXPECT_EQ(canvas.calls[0].align, TextAlign::kRight);
  EXPECT_EQ(canvas.calls[1].target, PixelRect::FromSize(10, 20, 29, 17));  // too tall: no offset; 28 + 1 wide
}

TEST_F(RenderMainWindowTest, HoveredLinkIsBlueAndUnderlined) {
  // The hover state holds the link's number, which is also its index in links_ and kLinkTexts;
  // this link is number 1.
  hover_.link = static_cast<int>(main_window_layout::Link::kFeedback);
  const RecordingCanvas canvas = Render();
  // Read after Render(), which is what fills links_.
  const PixelRect link = links_[1];
  const auto hovered = canvas.Texts(kLinkTexts[1]);
  const auto plain = canvas.Texts(kLinkTexts[0]);
  ASSERT_EQ(hovered.size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(hovered[0].colour, main_window_colours::kLinkBlue);
  EXPECT_EQ(plain[0].colour, main_window_colours::kGrey);
  std::vector<CanvasCall> underlines;
  // The usage columns are drawn with lines too, so the underline is picked out by its colour.
  // Exactly one may exist, for the hovered link.
  for (const CanvasCall& c : canvas.Of(CallKind::kLine)) {
    if (c.colour == main_window_colours::kLinkUnderline) underlines.push_back(c);
  }
  ASSERT_EQ(underlines.size(), 1u);
  EXPECT_EQ(underlines[0].points[0], (PixelPoint{link.left, 363}));
  EXPECT_EQ(underlines[0].points[1], (PixelPoint{link.left + 50, 363}));
}

// Measures texts at a chosen width per character and draws nothing.
class MeasureOnlyCanvas final : public ICanvas {
 public:
  // The width is a parameter so that link placement can be tried with narrow and wide fonts.
  explicit MeasureOnlyCanvas(int perCharacter) : perCharacter_(perCharacter) {}
  void DrawImage(int, PixelRect) override {}
  void DrawImagePart(int, PixelRect, PixelRect) override {}
  void TileImage(int, PixelRect) override {}
  void Fill(PixelRect, Argb) override {}
  void Line(PixelPoint, PixelPoint, Argb, int) override {}
  void Polyline(std::span<const PixelPoint>, Argb, int) override {}
  void FillEllipse(PixelRect, Argb) override {}
  TextExtent MeasureText(std::string_view text) override {
    int characters = 0;
    // Adds one for each byte that starts a UTF-8 character and nothing for the following bytes
    // (10xxxxxx), so "℃" counts once although it has three bytes.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return {perCharacter_ * characters, 16};
  }
  void DrawText(PixelRect, std::string_view, Argb, TextAlign) override {}

 private:
  int perCharacter_;
};

TEST(LinkPlacementTest, NarrowTextsKeepTheFixedRectangles) {
  MeasureOnlyCanvas canvas(4);
  const LinkPlaces links = PlaceLinks(canvas);
  // The fixed rectangles are minimum sizes: a text that fits leaves its link exactly where the
  // layout puts it.
  for (int i = 0; i < main_window_layout::kLinkCount; ++i) EXPECT_EQ(links[i], main_window_layout::kLinks[i]) << i;
}

TEST(LinkPlacementTest, WideTextsMoveLeftWithoutOverlapping) {
  for (int perCharacter : {7, 12, 16}) {
    MeasureOnlyCanvas canvas(perCharacter);
    const LinkPlaces links = PlaceLinks(canvas);
    // The last link may grow up to 6 pixels from the window's edge, so wider texts have to push
    // links to the left.
    EXPECT_LE(links[3].right, main_window_layout::kWidth - 6) << perCharacter;
    for (int i = 0; i < main_window_layout::kLinkCount; ++i) {
      EXPECT_GE(links[i].Width(), canvas.MeasureText(kLinkTexts[i]).width) << perCharacter << " link " << i;
      if (i + 1 < main_window_layout::kLinkCount) {
        // The icon of a link begins 23 pixels left of its text, so the link before must end ahead
        // of that point and not just ahead of the text.
        EXPECT_LT(links[i].right, links[i + 1].left - 23)
            << perCharacter << " link " << i << " runs into the next icon";
      }
    }
    EXPECT_EQ(links[0].left, main_window_layout::kLinks[0].left) << perCharacter;  // far from the others
  }
}

TEST_F(RenderMainWindowTest, LinkIconsAndUnderlineFollowTheLinks) {
  hover_.link = static_cast<int>(main_window_layout::Link::kMakerSite);
  const RecordingCanvas canvas = Render();
  const auto icon = canvas.Pictures(pictures::kLinkMakerSite);
  ASSERT_EQ(icon.size(), 1u);
  // The icon is 20 pixels wide, which leaves 3 pixels before the text. Its place is computed from
  // the link returned by Render(), so it must move along when the link does.
  EXPECT_EQ(icon[0].target, PixelRect::FromSize(links_[3].left - 23, 347, 20, 20));
  const auto text = canvas.Texts(kLinkTexts[3]);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].target.left, links_[3].left);
}

TEST_F(RenderMainWindowTest, HoverPicksTheHoverPictures) {
  // Sound off and hovering apply to the same button, so the picture must reflect both at once.
  settings_.openVoice = false;
  hover_.close = true;
  hover_.alarm = true;
  const RecordingCanvas canvas = Render();
  EXPECT_EQ(canvas.Pictures(pictures::kCloseHover).size(), 1u);
  // The hover picture replaces the normal one; painting both would let the normal one show through
  // clear pixels.
  EXPECT_TRUE(canvas.Pictures(pictures::kClose).empty());
  EXPECT_EQ(canvas.Pictures(pictures::kSoundOffHover).size(), 1u);
  // This button is not hovered and keeps its normal picture, so hovering one button does not
  // affect the others.
  EXPECT_EQ(canvas.Pictures(pictures::kSettings).size(), 1u);
  EXPECT_EQ(canvas.Pictures(pictures::kSettings)[0].target, PixelRect::FromSize(548, 13, 16, 15));
}

TEST_F(RenderMainWindowTest, CheckBoxesFollowWhatIsShown) {
  settings_.taskWindow = true;
  settings_.floatWindow = false;
  trayShown_ = true;
  RecordingCanvas canvas = Render();
  const auto on = canvas.Pictures(pictures::kCheckBoxOn);
  // There are three boxes, so one ticked picture and two unticked ones account for all of them.
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].target, PixelRect::FromSize(205, 12, 13, 13));
  EXPECT_EQ(canvas.Pictures(pictures::kCheckBoxOff).size(), 2u);
  // Switched on where no tray is: the icon is not shown, so neither is the tick.
  trayShown_ = false;
  // settings_.taskWindow is still true at this point; the tick goes away through trayShown_ alone.
  canvas = Render();
  EXPECT_TRUE(canvas.Pictures(pictures::kCheckBoxOn).empty());
  EXPECT_EQ(canvas.Pictures(pictures::kCheckBoxOff).size(), 3u);
}

}  // namespace
}  // namespace caldera
