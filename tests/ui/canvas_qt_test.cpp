// The QPainter canvas on real images: the pixel grid, the picture scales,
// and the generated pictures themselves.
#include "ui/canvas_qt.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "model/user_texts.h"
#include "tests/ui/qt_test_app.h"
#include "ui/draw_label.h"
#include "ui/main_window_pictures.h"
#include "ui/picture_set_qt.h"

namespace caldera {
namespace {

void EnsureApp() { testing::EnsureQtApplication(); }

// Made on first use, after the application exists, and kept for the rest of the process: it is
// never deleted, so no destructor runs at exit.
CanvasResourcesQt& Resources() {
  EnsureApp();
  static CanvasResourcesQt* resources = new CanvasResourcesQt;
  return *resources;
}

const PictureSetQt& Pictures() { return Resources().pictures(); }

constexpr Argb kOpaqueWhite = MakeArgb(255, 255, 255, 255);

// Each test starts with its own fully transparent 60 x 60 image, so alpha alone tells what was
// painted: 255 for opaque paint, 0 for an untouched pixel.
class QtCanvasTest : public ::testing::Test {
 protected:
  QtCanvasTest() : image_(60, 60, QImage::Format_ARGB32_Premultiplied) { image_.fill(Qt::transparent); }

  // The painter and the canvas end with this call, so the drawing is complete before a test reads
  // image_.
  template <typename Draw>
  void Paint(Draw draw) {
    QPainter painter(&image_);
    QtCanvas canvas(painter, Resources());
    draw(canvas);
  }
  int Alpha(int x, int y) const { return qAlpha(image_.pixel(x, y)); }

  QImage image_;
};

// Both end points belong to the line: x 2 to 30 is 29 lit pixels. The zero alpha in the rows and
// columns beside it rules out antialiasing that spreads a line over two rows.
TEST_F(QtCanvasTest, OnePixelLinesLightExactlyTheirRow) {
  Paint([](ICanvas& c) {
    c.Line({2, 26}, {30, 26}, kOpaqueWhite, 1);
    c.Line({40, 5}, {40, 50}, kOpaqueWhite, 1);
    const PixelPoint steps[] = {{2, 40}, {30, 40}};
    c.Polyline(steps, kOpaqueWhite, 1);
  });
  for (int x = 2; x <= 30; ++x) {
    EXPECT_EQ(Alpha(x, 26), 255) << "x " << x;
    EXPECT_EQ(Alpha(x, 25), 0) << "x " << x;
    EXPECT_EQ(Alpha(x, 27), 0) << "x " << x;
    EXPECT_EQ(Alpha(x, 40), 255) << "x " << x;
    EXPECT_EQ(Alpha(x, 39), 0) << "x " << x;
  }
  // One pixel past either end, to catch a line cap that sticks out.
  EXPECT_EQ(Alpha(1, 26), 0);
  EXPECT_EQ(Alpha(31, 26), 0);
  for (int y = 5; y <= 50; ++y) {
    EXPECT_EQ(Alpha(40, y), 255) << "y " << y;
    EXPECT_EQ(Alpha(39, y), 0) << "y " << y;
    EXPECT_EQ(Alpha(41, y), 0) << "y " << y;
  }
}

// A history curve on a flat stretch: two full rows, no dimmed joints.
TEST_F(QtCanvasTest, WideFlatCurveLightsTwoEvenRows) {
  Paint([](ICanvas& c) {
    // The joints at x 7, 10 and 13 lie inside the checked range. The curve turns upwards at 16, so
    // the check stops at 15, where the stroke is still flat.
    const PixelPoint samples[] = {{4, 30}, {7, 30}, {10, 30}, {13, 30}, {16, 30}, {19, 20}};
    c.Polyline(samples, kOpaqueWhite, 2);
  });
  // A width of 2 at y 30 takes rows 30 and 31: the extra row goes below the given one.
  for (int x = 5; x <= 15; ++x) {
    EXPECT_EQ(Alpha(x, 30), 255) << "x " << x;
    EXPECT_EQ(Alpha(x, 31), 255) << "x " << x;
    EXPECT_EQ(Alpha(x, 29), 0) << "x " << x;
    EXPECT_EQ(Alpha(x, 32), 0) << "x " << x;
  }
}

// The right and bottom edges are exclusive: 5 x 3 from (10, 10) covers x 10 to 14 and y 10 to 12,
// so 15 and 13 stay clear.
TEST_F(QtCanvasTest, FillsCoverWholePixels) {
  Paint([](ICanvas& c) { c.Fill(PixelRect::FromSize(10, 10, 5, 3), kOpaqueWhite); });
  EXPECT_EQ(Alpha(10, 10), 255);
  EXPECT_EQ(Alpha(14, 12), 255);
  EXPECT_EQ(Alpha(15, 12), 0);
  EXPECT_EQ(Alpha(14, 13), 0);
  EXPECT_EQ(Alpha(9, 10), 0);
}

TEST_F(QtCanvasTest, PicturePartsAndTilesLandOnTheirPixels) {
  const QImage* sprite = Pictures().Find(pictures::kRescanSprite, 1);
  ASSERT_NE(sprite, nullptr);
  Paint([](ICanvas& c) {
    // The source starts at x 16, not 0, so a canvas that ignored the source offset would copy the
    // wrong part of the sprite.
    c.DrawImagePart(pictures::kRescanSprite, PixelRect::FromSize(16, 0, 16, 16), PixelRect::FromSize(3, 4, 16, 16));
  });
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(image_.pixel(3 + x, 4 + y), sprite->pixel(16 + x, y)) << x << "," << y;
  }
}

// 9999 is an id the picture set has no entry for.
TEST_F(QtCanvasTest, MissingPictureDrawsNothing) {
  Paint([](ICanvas& c) { c.DrawImage(9999, PixelRect::FromSize(0, 0, 60, 60)); });
  EXPECT_EQ(Alpha(30, 30), 0);
}

// At ratio 2 the 26 x 26 image is 13 x 13 in drawing units, so the double picture lands pixel for
// pixel. Enlarging the single one would not reproduce it.
TEST(QtCanvasScaleTest, TwiceTheResolutionUsesTheTwiceSizedPicture) {
  QImage image(26, 26, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter, Resources());
    canvas.DrawImage(pictures::kCheckBoxOn, PixelRect::FromSize(0, 0, 13, 13));
  }
  const QImage* twice = Pictures().Find(pictures::kCheckBoxOn, 2);
  ASSERT_NE(twice, nullptr);
  ASSERT_EQ(twice->size(), QSize(26, 26));
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 26; ++x) ASSERT_EQ(image.pixel(x, y), twice->pixel(x, y)) << x << "," << y;
  }
}

// The parameter is the device pixel ratio.
class TilesAtScale : public ::testing::TestWithParam<int> {};

// A pattern lands on the same pixels as its picture drawn at every place of
// the grid anchored at the window's origin, clipped to the target, over a
// half-transparent background, with tiles cut at the target's edges and
// taller than a band.
TEST_P(TilesAtScale, SamePixelsAsTheTileRepeatedOverTheGrid) {
  const int ratio = GetParam();
  // Spans x 5 to 84 and y -1 to 398, so it starts off the grid on both axes and leaves a margin
  // inside the image that must keep its background.
  const PixelRect target = PixelRect::FromSize(5, -1, 80, 400);
  const auto blank = [ratio] {
    QImage image(100 * ratio, 420 * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Half transparent, so a translucent tile pixel painted twice, or blended differently, shows
    // up in the comparison.
    image.fill(QColor(40, 90, 160, 128));
    return image;
  };
  QImage drawn = blank(), expected = blank();
  {
    QPainter painter(&drawn);
    QtCanvas canvas(painter, Resources());
    canvas.TileImage(pictures::kFrameMiddle, target);
  }
  const QImage* tile = Pictures().Find(pictures::kFrameMiddle, ratio);
  ASSERT_NE(tile, nullptr);
  // Back to drawing units, which the painter's coordinates and the grid steps below use.
  const int w = tile->width() / ratio, h = tile->height() / ratio;
  {
    QPainter painter(&expected);
    painter.setClipRect(QRect(target.left, target.top, target.Width(), target.Height()));
    // Starts one tile above the origin because the target begins at y -1; that row belongs to the
    // tile at -h. Across, the tile at 0 already covers x 5, and the clip cuts off what lies
    // outside.
    for (int y = -h; y < target.bottom; y += h) {
      for (int x = 0; x < target.right; x += w) painter.drawImage(x, y, *tile);
    }
  }
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, TilesAtScale, ::testing::Values(1, 2));

// A stretched picture keeps only its scaled copy; one drawn at its own size
// is kept as it is.
TEST(PictureSetTest, KeepsTheScaledCopyAlone) {
  EnsureApp();
  // A set of its own, since the counts checked below must start from 0 whatever the other tests
  // have drawn.
  const PictureSetQt set;
  const QImage* scaled = set.Scaled(pictures::kFace, kMainWindowWidth, kMainWindowHeight, 1);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->size(), QSize(kMainWindowWidth, kMainWindowHeight));
  // The same pointer, so the second request is served from the kept copy instead of scaling again.
  EXPECT_EQ(set.Scaled(pictures::kFace, kMainWindowWidth, kMainWindowHeight, 1), scaled);
  // The full-size picture had to be decoded for the scaling, but does not count as kept.
  EXPECT_EQ(set.decodedSingle(), 0);
  const QImage expected =
      DecodePicture(pictures::kFace, false)
          .scaled(kMainWindowWidth, kMainWindowHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_EQ(*scaled, expected);

  const QImage* own = set.Find(pictures::kCheckBoxOn, 1);
  ASSERT_NE(own, nullptr);
  // The size already fits, so the result is the picture Find returned, with no second copy.
  EXPECT_EQ(set.Scaled(pictures::kCheckBoxOn, own->width(), own->height(), 1), own);
  EXPECT_EQ(set.decodedSingle(), 1);
}

TEST(MainWindowPicturesTest, EveryPictureExistsAtBothScales) {
  for (const pictures::Picture& p : pictures::kMainWindowPictures) {
    const QImage* single = Pictures().Find(p.id, 1);
    const QImage* twice = Pictures().Find(p.id, 2);
    // ASSERT rather than EXPECT, since the pointers are dereferenced below.
    ASSERT_NE(single, nullptr) << p.id;
    ASSERT_NE(twice, nullptr) << p.id;
    EXPECT_EQ(single->size(), QSize(p.width, p.height)) << p.id;
    EXPECT_EQ(twice->size(), QSize(2 * p.width, 2 * p.height)) << p.id;
    // With this ratio a painter draws the double picture at the same size in drawing units as the
    // single one.
    EXPECT_EQ(twice->devicePixelRatio(), 2.0) << p.id;
  }
}

// Pictures are decoded when a window first asks for them, each once for the
// whole process, and at 2x only when asked for on a screen above 1x.
TEST(PictureSetTest, DecodesOnFirstUseAndTwiceOnlyForScreensAboveOne) {
  EnsureApp();
  const PictureSetQt set;
  EXPECT_EQ(set.decodedSingle(), 0);
  EXPECT_EQ(set.decodedDouble(), 0);
  const QImage* once = set.Find(pictures::kCheckBoxOn, 1);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(set.Find(pictures::kCheckBoxOn, 1), once);
  EXPECT_EQ(set.decodedSingle(), 1);
  EXPECT_EQ(set.decodedDouble(), 0);
  const QImage* twice = set.Find(pictures::kCheckBoxOn, 2);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->devicePixelRatio(), 2.0);
  EXPECT_EQ(set.decodedDouble(), 1);
  // An unknown id gives null and leaves the count of decoded single pictures as it was.
  EXPECT_EQ(set.Find(9999, 2), nullptr);
  EXPECT_EQ(set.decodedSingle(), 1);
}

TEST(PictureSetTest, EveryWindowSharesTheProcessSet) {
  EnsureApp();
  const CanvasResourcesQt first, second;
  // Compares addresses, not contents: both objects must refer to one set.
  EXPECT_EQ(&first.pictures(), &second.pictures());
  EXPECT_EQ(&first.pictures(), &SharedPictures());
}

class TitleBesideTheTab : public ::testing::TestWithParam<int> {};

// The painted title and the tab behind the check boxes leave clear columns
// between them, at either scale, so the title does not run into the tab.
TEST_P(TitleBesideTheTab, TitleEndsClearOfTheTab) {
  const int ratio = GetParam();
  QImage title(kMainWindowWidth * ratio, 40 * ratio, QImage::Format_ARGB32_Premultiplied);
  title.setDevicePixelRatio(ratio);
  title.fill(Qt::transparent);
  {
    QPainter painter(&title);
    QtCanvas canvas(painter, Resources());
    DrawLabel(canvas, 25, 8, 220, 20, kMainWindowBanner, kOpaqueWhite, TextAlign::kLeft);
  }
  // Whether column x has any pixel that is not fully transparent; the faint edge of an antialiased
  // letter counts as ink.
  const auto inked = [](const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
    return false;
  };
  // Scans from the right to the title's last inked column, in device pixels; the loop below does
  // the same from the left for the tab.
  int titleEnd = title.width() - 1;
  while (titleEnd > 0 && !inked(title, titleEnd)) --titleEnd;
  const QImage* tab = Pictures().Find(pictures::kTitleBanner, ratio);
  ASSERT_NE(tab, nullptr);
  int tabLeft = 0;
  while (tabLeft < tab->width() && !inked(*tab, tabLeft)) ++tabLeft;
  // 167 is the tab's x in the window. Less 1 because titleEnd is itself inked: at ratio 1, a title
  // ending at 160 and a tab inked from its column 0 leave 167 + 0 - 160 - 1 = 6 clear columns, and
  // 3 are required.
  const int clearColumns = 167 * ratio + tabLeft - titleEnd - 1;
  EXPECT_GE(clearColumns, 3 * ratio) << "title ends at device column " << titleEnd << ", tab starts at "
                                     << 167 * ratio + tabLeft;
  // The tab still holds the first check box, which starts at x 205.
  EXPECT_LT(167 * ratio + tabLeft, 205 * ratio);
}

// The last argument names the cases 1x and 2x instead of by index.
INSTANTIATE_TEST_SUITE_P(Ratios, TitleBesideTheTab, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

// The degree lines of the graph background sit on the rows the history
// uses for 100, 75, 50, 25 and 0 degrees (y = 299 - 2 x value).
TEST(MainWindowPicturesTest, GraphGridRowsAreTheDegreeRows) {
  const QImage* graph = Pictures().Find(pictures::kGraphBackground, 1);
  ASSERT_NE(graph, nullptr);
  constexpr int kGraphTop = 97, kColumn = 30;  // between two time lines
  // Takes a window row and turns it into a picture row: 100 degrees is y 99, picture row 2, and 0
  // degrees is y 299, row 202. Adding alpha to grey lets a line stand out by colour or by opacity.
  const auto brightness = [&](int windowY) {
    return qGray(graph->pixel(kColumn, windowY - kGraphTop)) + qAlpha(graph->pixel(kColumn, windowY - kGraphTop));
  };
  for (int degrees : {100, 75, 50, 25, 0}) {
    const int y = 299 - 2 * degrees;
    // Strictly brighter than both neighbours, so a line that is one row off, or two equal rows
    // thick, fails.
    EXPECT_GT(brightness(y), brightness(y - 1)) << degrees;
    EXPECT_GT(brightness(y), brightness(y + 1)) << degrees;
  }
}

TEST(MainWindowPicturesTest, HoverStatesDifferFromNormal) {
  // The last pair is the check box on and off, which must differ in the same way.
  const std::pair<int, int> pairs[] = {
      {pictures::kScreenshot, pictures::kScreenshotHover}, {pictures::kSoundOn, pictures::kSoundOnHover},
      {pictures::kSoundOff, pictures::kSoundOffHover},     {pictures::kSettings, pictures::kSettingsHover},
      {pictures::kMinimise, pictures::kMinimiseHover},     {pictures::kClose, pictures::kCloseHover},
      {pictures::kCheckBoxOn, pictures::kCheckBoxOff}};
  for (auto [normal, hover] : pairs) {
    // Compares the images' contents, not the pointers.
    EXPECT_NE(*Pictures().Find(normal, 1), *Pictures().Find(hover, 1)) << normal;
  }
}

}  // namespace
}  // namespace caldera
