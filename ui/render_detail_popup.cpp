/*
 * Draws the pop-up in two passes: the panel, sized by lineCount, then the texts on top of it.
 * Fewer than three lines get a fixed panel without rims or separator; from three on, the body and
 * rims grow by one line height per line.
 */
#include "ui/render_detail_popup.h"

#include "ui/popup_pictures.h"

namespace caldera {
namespace {

using namespace pictures;

constexpr PixelRect kBodyPixel{0, 0, 1, 1};  // the body picture is one colour
constexpr int kEdgeHeight = 4;
constexpr int kValueBoxWidth = 60;
constexpr int kValueRightMargin = 5;
constexpr int kLabelLeft = 5;

// Two lines or fewer: a fixed panel 58 pixels high.
void SmallPanel(ICanvas& canvas, int width) {
  canvas.DrawImage(kDetailTop, PixelRect::FromSize(0, 0, width, kEdgeHeight));
  canvas.DrawImagePart(kDetailBody, kBodyPixel, PixelRect::FromSize(0, 4, width, 50));
  canvas.DrawImage(kDetailBottom, PixelRect::FromSize(0, 54, width, kEdgeHeight));
}

void Panel(ICanvas& canvas, int width, int n) {
  // For three lines inner is 75: the separator lies at y 32, just above the second line's top at
  // 35, and the bottom edge covers rows 79 to 82.
  const int inner = n * kDetailLineHeight;
  canvas.DrawImage(kDetailTop, PixelRect::FromSize(0, 0, width, kEdgeHeight));
  canvas.TileImage(kDetailSide, PixelRect::FromSize(0, 3, 1, inner + 1));
  canvas.DrawImagePart(kDetailBody, kBodyPixel, PixelRect::FromSize(1, 4, width - 2, inner));
  canvas.TileImage(kDetailSide, PixelRect::FromSize(width - 1, 4, 1, inner + 1));
  // Just above the two usage lines, which always come last.
  canvas.DrawImage(kDetailSeparator, PixelRect::FromSize(3, inner - 43, width - 6, 2));
  canvas.DrawImage(kDetailBottom, PixelRect::FromSize(0, inner + 4, width, kEdgeHeight));
}

}  // namespace

// The rows follow lines while the panel follows lineCount, so the two must agree for the texts to
// fit.
void RenderDetailPopup(ICanvas& canvas, int width, int lineCount, std::span<const DetailLine> lines) {
  if (lineCount < 3) {
    SmallPanel(canvas, width);
  } else {
    Panel(canvas, width, lineCount);
  }
  int y = kDetailFirstLineTop;
  for (const DetailLine& line : lines) {
    canvas.DrawText(PixelRect::FromSize(kLabelLeft, y, width, kDetailLineHeight), line.label, kDetailLabelColour,
                    TextAlign::kLeft);
    // At a width of 115 the value's box runs from x 50 to 110.
    const int valueRight = width - kValueRightMargin;
    canvas.DrawText(PixelRect{valueRight - kValueBoxWidth, y, valueRight, y + kDetailLineHeight}, line.value,
                    line.colour, TextAlign::kRight);
    y += kDetailLineHeight;
  }
}

}  // namespace caldera
