// The detail pop-up and the notice as painting calls: which lines the
// readings give, where the panel pieces, the lines and the links land, the
// value colours by the thresholds, and where the pop-up goes beside its anchor.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "model/user_texts.h"
#include "tests/ui/recording_canvas.h"
#include "ui/detail_popup_lines.h"
#include "ui/popup_pictures.h"
#include "ui/popup_placement.h"
#include "ui/render_detail_popup.h"
#include "ui/render_notice_popup.h"

namespace caldera {
namespace {

using testing::CallKind;
using testing::CanvasCall;
using testing::RecordingCanvas;

// ---- Which lines the readings give ----

struct Machine {
  // gtest appends this to the test's own name through the lambda at the end of the instantiation,
  // so within a suite it must be unique and hold just letters, digits and underscores.
  const char* name;
  // A temperature left at 0 stands for a reading that is not there: the cases that omit gpu or
  // board expect no line for it.
  float cpu = 0, gpu = 0, disk0 = 0, disk1 = 0, board = 0;
  int diskCount = 0;
  // When false, the record list stays empty and cpu and usage are never copied, so setting them in
  // such a case has no effect.
  bool cores = true;
  int usage = 0, memory = 0;
  // Paired by index with labels, so a case that gains or loses a line needs the same edit in both
  // lists. The texts carry a leading space.
  std::vector<std::string> values;  // expected value texts, top to bottom
  std::vector<std::string> labels;
};

// gtest finds this overload through the argument's namespace and calls it when it prints the
// parameter, so a failure shows the case name and not a dump of the struct's bytes.
void PrintTo(const Machine& m, std::ostream* os) { *os << m.name; }

class DetailLines : public ::testing::TestWithParam<Machine> {};

TEST_P(DetailLines, ShowTheReadingsThatAreThere) {
  const Machine& m = GetParam();
  SensorRecords records;
  if (m.cores) {
    records.cores.push_back(std::make_unique<CoreRecord>());
    records.cores[0]->current = m.cpu;
    records.cores[0]->usage = m.usage;
  }
  records.gpu.current = m.gpu;
  records.board.current = m.board;
  // Both disk readings are filled in whatever the count is, so a case can put 41 in the second
  // slot with a count of 1 and prove that the slot is ignored.
  records.disks.diskCount = m.diskCount;
  records.disks.current[0] = m.disk0;
  records.disks.current[1] = m.disk1;
  records.memory.load = m.memory;
  std::vector<std::string> values, labels;
  // Values and labels are collected in the order the lines come back, so the comparisons below
  // check that order as well as the content. Colours are left to the later tests, which is why
  // default settings will do.
  for (const DetailLine& line : DetailPopupLines(records, Settings())) {
    values.push_back(line.value);
    labels.push_back(line.label);
  }
  EXPECT_EQ(values, m.values);
  EXPECT_EQ(labels, m.labels);
}

// The upper limit is tested on the raw reading, not on the rounded text: a CPU at exactly 130 gets
// no line, while a GPU at 129.6 does and prints as 130. A temperature of 0 drops its line, but a
// usage of 0 still shows as 0 %. With no cores both CPU lines go, and the board and memory lines
// stay.
INSTANTIATE_TEST_SUITE_P(
    Machines, DetailLines,
    ::testing::Values(Machine{.name = "CpuAndBoardOnly",
                              .cpu = 55.2f,
                              .board = 27,
                              .usage = 12,
                              .memory = 26,
                              .values = {" 55 ℃", " 27 ℃", " 12 %", " 26 %"},
                              .labels = {"CPU温度:", "主板温度:", "CPU使用:", "内存使用:"}},
                      Machine{.name = "EveryKind",
                              .cpu = 40,
                              .gpu = 50,
                              .disk0 = 35,
                              .board = 30,
                              .diskCount = 1,
                              .usage = 5,
                              .memory = 60,
                              .values = {" 40 ℃", " 50 ℃", " 35 ℃", " 30 ℃", " 5 %", " 60 %"},
                              .labels = {"CPU温度:", "显卡温度:", "硬盘温度:", "主板温度:", "CPU使用:", "内存使用:"}},
                      Machine{.name = "ExactlyHundredThirtyHasNoLine",
                              .cpu = 130,
                              .gpu = 129.6f,
                              .memory = 10,
                              .values = {" 130 ℃", " 0 %", " 10 %"},
                              .labels = {"显卡温度:", "CPU使用:", "内存使用:"}},
                      Machine{.name = "SecondDiskStandsInForAnEmptyFirst",
                              .cpu = 45,
                              .disk0 = 0,
                              .disk1 = 41,
                              .diskCount = 2,
                              .memory = 20,
                              .values = {" 45 ℃", " 41 ℃", " 0 %", " 20 %"},
                              .labels = {"CPU温度:", "硬盘温度:", "CPU使用:", "内存使用:"}},
                      Machine{.name = "OneDiskReadingZeroHasNoLine",
                              .cpu = 45,
                              .disk0 = 0,
                              .disk1 = 41,
                              .diskCount = 1,
                              .memory = 20,
                              .values = {" 45 ℃", " 0 %", " 20 %"},
                              .labels = {"CPU温度:", "CPU使用:", "内存使用:"}},
                      Machine{.name = "NoCoresLeavesOnlyMemory",
                              .board = 33,
                              .cores = false,
                              .memory = 70,
                              .values = {" 33 ℃", " 70 %"},
                              .labels = {"主板温度:", "内存使用:"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Value colours ----

struct ColourCase {
  const char* name;
  float value;
  // The cases fill these by position, upper threshold first. Both are plain ints, so swapping them
  // would still compile.
  int high, normal;
  Argb colour;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class DetailColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DetailColours, TruncatedValueAgainstTheThresholds) {
  const ColourCase& c = GetParam();
  // The fraction is dropped before comparing, and reaching a threshold counts as passing it: 89.9
  // becomes 89, below 90, so warm; 60.0 equals 60, so warm; 59.9 becomes 59, so normal. The
  // readings of 9.2e15 and minus infinity do not fit an int, so a bare cast to int would be
  // undefined for them.
  EXPECT_EQ(DetailValueColour(c.value, c.high, c.normal), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, DetailColours,
                         ::testing::Values(ColourCase{"JustBelowMostTempIsWarm", 89.9f, 90, 60, kDetailWarm},
                                           ColourCase{"AtMostTempIsHot", 90.0f, 90, 60, kDetailHot},
                                           ColourCase{"AtNormalTempIsWarm", 60.0f, 90, 60, kDetailWarm},
                                           ColourCase{"JustBelowNormalTempIsNormal", 59.9f, 90, 60, kDetailNormal},
                                           ColourCase{"UsageAtItsNormalIsWarm", 70, 90, 70, kDetailWarm},
                                           ColourCase{"WildReadingIsHotWithoutOverflow", 9.2e15f, 90, 60, kDetailHot},
                                           ColourCase{"MinusInfinityIsNormal", -std::numeric_limits<float>::infinity(),
                                                      90, 60, kDetailNormal}),
                         [](const auto& info) { return std::string(info.param.name); });

// 89.9 degrees prints as 90 but is coloured as 89; usage lines take the usage thresholds.
TEST(DetailColoursOfLines, TemperaturesAndUsagesTakeTheirOwnThresholds) {
  SensorRecords records;
  // With one core and no GPU, disk or board reading, the list comes down to CPU temperature, CPU
  // usage and memory usage, in that order. The indexes below depend on it.
  records.cores.push_back(std::make_unique<CoreRecord>());
  records.cores[0]->current = 89.9f;
  records.cores[0]->usage = 89;
  records.memory.load = 91;
  Settings settings;
  settings.mostTemp = 90;
  settings.normalTemp = 60;
  settings.usageMost = 90;
  settings.usageNormal = 70;
  const std::vector<DetailLine> lines = DetailPopupLines(records, settings);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].value, " 90 ℃");
  EXPECT_EQ(lines[0].colour, kDetailWarm);
  EXPECT_EQ(lines[1].colour, kDetailWarm);  // 89 % against 70 / 90
  EXPECT_EQ(lines[2].colour, kDetailHot);   // 91 % against 90
}

// ---- Pop-up layout ----

std::vector<DetailLine> SomeLines(int n) {
  std::vector<DetailLine> lines;
  // The index serves both as the item and as the position in kDetailLabels, so n must not exceed
  // the number of labels there.
  for (int i = 0; i < n; ++i) lines.push_back({DetailItem(i), kDetailLabels[i], " 1 ℃", kDetailNormal});
  return lines;
}

TEST(DetailPopupLayout, FourLinesMakeTheSpecimenPanel) {
  RecordingCanvas canvas;
  const auto lines = SomeLines(4);
  RenderDetailPopup(canvas, kDetailPopupWidth, 4, lines);
  // Four lines of 25 pixels plus 10 make 110.
  EXPECT_EQ(DetailPopupHeight(4), 110);

  using namespace pictures;
  ASSERT_EQ(canvas.Pictures(kDetailTop).size(), 1u);
  EXPECT_EQ(canvas.Pictures(kDetailTop)[0].target, PixelRect::FromSize(0, 0, 115, 4));
  const auto sides = canvas.Pictures(kDetailSide);
  ASSERT_EQ(sides.size(), 2u);
  // The two side strips are one row out of step. The left covers rows 3 to 103 and so overlaps the
  // last row of the top piece; the right covers rows 4 to 104 and overlaps the first row of the
  // bottom piece.
  EXPECT_EQ(sides[0].target, PixelRect::FromSize(0, 3, 1, 101));
  EXPECT_EQ(sides[1].target, PixelRect::FromSize(114, 4, 1, 101));
  ASSERT_EQ(canvas.Pictures(kDetailBody).size(), 1u);
  EXPECT_EQ(canvas.Pictures(kDetailBody)[0].target, PixelRect::FromSize(1, 4, 113, 100));
  // A single source pixel is stretched over the whole body, which fills columns 1 to 113 between
  // the side strips.
  EXPECT_EQ(canvas.Pictures(kDetailBody)[0].source, PixelRect::FromSize(0, 0, 1, 1));
  ASSERT_EQ(canvas.Pictures(kDetailSeparator).size(), 1u);
  // Rows 57 and 58, just above the third line's box, which starts at 60.
  EXPECT_EQ(canvas.Pictures(kDetailSeparator)[0].target, PixelRect::FromSize(3, 57, 109, 2));
  ASSERT_EQ(canvas.Pictures(kDetailBottom).size(), 1u);
  EXPECT_EQ(canvas.Pictures(kDetailBottom)[0].target, PixelRect::FromSize(0, 104, 115, 4));

  const auto texts = canvas.Of(CallKind::kText);
  // Label and value are drawn in turn, so line i owns calls 2i and 2i + 1. The assertion stops the
  // test before the loop could index past the end.
  ASSERT_EQ(texts.size(), 8u);
  const int tops[] = {10, 35, 60, 85};
  for (int i = 0; i < 4; ++i) {
    const CanvasCall& label = texts[2 * i];
    const CanvasCall& value = texts[2 * i + 1];
    EXPECT_EQ(label.target, PixelRect::FromSize(5, tops[i], 115, 25)) << i;
    EXPECT_EQ(label.align, TextAlign::kLeft);
    EXPECT_EQ(label.colour, kDetailLabelColour);
    // The value box ends at 110, 5 pixels short of the panel's right edge. It lies inside the
    // label's box, so the opposite alignments are what keep the two texts apart.
    EXPECT_EQ(value.target, PixelRect::FromSize(50, tops[i], 60, 25)) << i;
    EXPECT_EQ(value.align, TextAlign::kRight);
  }
}

TEST(DetailPopupLayout, TwoLinesGetTheFixedSmallPanel) {
  RecordingCanvas canvas;
  const auto lines = SomeLines(2);
  RenderDetailPopup(canvas, kDetailPopupWidth, 2, lines);
  using namespace pictures;
  EXPECT_TRUE(canvas.Pictures(kDetailSide).empty());
  EXPECT_TRUE(canvas.Pictures(kDetailSeparator).empty());
  ASSERT_EQ(canvas.Pictures(kDetailBody).size(), 1u);
  // With no side strips to leave room for, the body takes the full width of 115. Its 50 rows are
  // two lines of 25, so the bottom piece starts at 4 + 50 = 54.
  EXPECT_EQ(canvas.Pictures(kDetailBody)[0].target, PixelRect::FromSize(0, 4, 115, 50));
  ASSERT_EQ(canvas.Pictures(kDetailBottom).size(), 1u);
  EXPECT_EQ(canvas.Pictures(kDetailBottom)[0].target, PixelRect::FromSize(0, 54, 115, 4));
}

// ---- Placement beside the anchor ----

struct PlaceCase {
  const char* name;
  // Given as left, top, width and height, so an icon at 1256 that is 24 wide ends exactly at the
  // screen's 1280.
  DesktopRect anchor;
  int height;
  PixelPoint expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class DetailPlacement : public ::testing::TestWithParam<PlaceCase> {};

constexpr DesktopRect kScreen{0, 0, 1280, 1024};

TEST_P(DetailPlacement, BesideTheAnchorOnTheSideWithRoom) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(PlaceBeside(c.anchor, kScreen, kDetailPopupWidth, c.height), c.expected);
}

// The expected left edges match centring the 115 wide pop-up on its anchor and then keeping it on
// screen: (168 - 115) / 2 gives the 26, while the icon at 1256 would give 1211 and is held at 1280
// - 115 = 1165. Above is tried first, at anchor top minus height: 950 - 110 = 840. If that is
// negative the pop-up goes 3 pixels under the anchor: 20 + 23 + 3 = 46. A height of 1200 fits
// neither way and ends at top 0.
INSTANTIATE_TEST_SUITE_P(Anchors, DetailPlacement,
                         ::testing::Values(
                             // The strip: 26 pixels in, right on top of it.
                             PlaceCase{"StripLowOnTheScreenGetsItAbove", {1000, 950, 168, 23}, 110, {1026, 840}},
                             PlaceCase{"StripAtTheTopGetsItBelow", {300, 20, 168, 23}, 110, {326, 46}},
                             PlaceCase{"TrayIconAtTheRightEdgeStaysOnScreen", {1256, 1000, 24, 24}, 160, {1165, 840}},
                             PlaceCase{"TrayIconAtTheLeftEdgeStaysOnScreen", {0, 0, 24, 24}, 85, {0, 27}},
                             PlaceCase{"NoRoomEitherWayStaysInsideTheScreen", {100, 500, 168, 23}, 1200, {126, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Notice ----

TEST(NoticeLayout, PicturesTextAndUnderlinedLinks) {
  RecordingCanvas canvas;
  const NoticeLinks links = RenderNoticePopup(canvas, kNoticeWidth, kNoticeHeight);
  // Braces give left, top, right and bottom, unlike FromSize, so this link is 60 wide and 35 high.
  EXPECT_EQ(links.acknowledge, (PixelRect{100, 107, 160, 142}));
  EXPECT_EQ(links.neverAgain, (PixelRect{180, 107, 240, 142}));

  using namespace pictures;
  EXPECT_EQ(canvas.Pictures(kNoticeTop).at(0).target, PixelRect::FromSize(0, 0, 258, 25));
  // Starts on the last row of the top picture and ends at 24 + 101 = 125, where the bottom one
  // begins.
  EXPECT_EQ(canvas.Pictures(kNoticeMiddle).at(0).target, PixelRect::FromSize(0, 24, 258, 101));
  EXPECT_EQ(canvas.Pictures(kNoticeMiddle).at(0).kind, CallKind::kTile);
  EXPECT_EQ(canvas.Pictures(kNoticeBottom).at(0).target, PixelRect::FromSize(0, 125, 258, 17));
  EXPECT_EQ(canvas.Pictures(kNoticeIcon).at(0).target, PixelRect::FromSize(25, 32, 14, 14));

  ASSERT_EQ(canvas.Texts(kNoticeAcknowledge).size(), 1u);
  EXPECT_EQ(canvas.Texts(kNoticeAcknowledge)[0].target.left, 100);
  EXPECT_EQ(canvas.Texts(kNoticeNeverAgain)[0].target.left, 180);
  const auto lines = canvas.Of(CallKind::kLine);
  ASSERT_EQ(lines.size(), 2u);
  // The underline is 50 long, 10 shorter than the returned link rectangle, and runs at a height
  // inside it.
  EXPECT_EQ(lines[0].points, (std::vector<PixelPoint>{{100, 124}, {150, 124}}));
  EXPECT_EQ(lines[1].points, (std::vector<PixelPoint>{{180, 124}, {230, 124}}));
  EXPECT_EQ(lines[0].colour, kNoticeTextColour);
}

// One break after the heading (the "\r" is part of it), then lines as wide as
// the box allows: 17 characters of 12 pixels in 208.
TEST(NoticeLayout, TextWrapsInsideItsBoxAboveTheLinks) {
  RecordingCanvas canvas;
  RenderNoticePopup(canvas, kNoticeWidth, kNoticeHeight);
  std::vector<CanvasCall> body;
  for (const CanvasCall& c : canvas.Of(CallKind::kText)) {
    // Whatever text is not one of the two links belongs to the message.
    if (c.text != kNoticeAcknowledge && c.text != kNoticeNeverAgain) body.push_back(c);
  }
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body[0].text, "智能监控提示：");
  // A result of 0 means the line starts with this text, so no stray "\r" is left in front of it.
  EXPECT_EQ(body[1].text.rfind("当前机器", 0), 0u);
  std::string joined;
  for (std::size_t i = 0; i < body.size(); ++i) {
    EXPECT_EQ(body[i].target.left, 40);
    EXPECT_EQ(body[i].target.top, 30 + 16 * int(i));
    EXPECT_LE(RecordingCanvas::TextWidth(body[i].text), 208) << body[i].text;
    EXPECT_LE(body[i].target.bottom, 107) << "runs into the links";
    // The heading is left out here because the break after it has to be put back by hand in the
    // last comparison, which then shows that wrapping lost or added nothing.
    if (i > 0) joined += body[i].text;
  }
  // 17 characters take 204 pixels; an eighteenth would need 216 and overrun the 208.
  EXPECT_EQ(RecordingCanvas::TextWidth(body[1].text), 17 * 12);
  EXPECT_EQ("智能监控提示：\n\r" + joined, kNoticeText);
}

TEST(NoticeLayout, WrapKeepsEveryCharacterAndBreaksOnNewlines) {
  RecordingCanvas canvas;
  EXPECT_EQ(WrapText(canvas, "abc\ndef", 100), (std::vector<std::string>{"abc", "def"}));
  // Three letters fit into 21 pixels and four do not, so the break falls inside the word: there is
  // no space to break at.
  EXPECT_EQ(WrapText(canvas, "abcdef", 21), (std::vector<std::string>{"abc", "def"}));
  // A character wider than the box still gets a line of its own.
  EXPECT_EQ(WrapText(canvas, "温度", 5), (std::vector<std::string>{"温", "度"}));
  // Empty text gives one empty line, not an empty list.
  EXPECT_EQ(WrapText(canvas, "", 50), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace caldera
