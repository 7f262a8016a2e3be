#include "ui/link_placement.h"

#include <algorithm>

#include "model/user_texts.h"

namespace caldera {
namespace {

constexpr int kRightMargin = 6;  // inside the frame's edge
constexpr int kIconOffset = 23;  // icon left = text left - 23
constexpr int kGap = 4;          // between a text's end and the next icon

}  // namespace

LinkPlaces PlaceLinks(ICanvas& canvas) {
  namespace layout = main_window_layout;
  LinkPlaces places{};
  int limit = layout::kWidth - kRightMargin;
  for (int i = layout::kLinkCount - 1; i >= 0; --i) {
    const PixelRect fixed = layout::kLinks[i];
    const int width = std::max(fixed.Width(), canvas.MeasureText(kLinkTexts[i]).width + 1);
    const int left = std::min(fixed.left, limit - width);
    places[i] = {left, fixed.top, left + width, fixed.bottom};
    limit = left - kIconOffset - kGap;
  }
  return places;
}

}  // namespace caldera
