#pragma once
// Paints the notice callout: its pictures, the wrapped notice text and the
// two underlined links along the bottom. Returns where the links are.
#include <string>
#include <string_view>
#include <vector>

#include "ui/canvas.h"
#include "ui/pixel_geometry.h"

namespace caldera {

inline constexpr Argb kNoticeTextColour = MakeArgb(0xFA, 0, 0, 0);
// The notice's place relative to the main window's top-left corner.
inline constexpr PixelPoint kNoticeOffset{194, 70};
inline constexpr int kNoticeUnderlineLength = 50;

struct NoticeLinks {
  PixelRect acknowledge, neverAgain;  // "我知道啦", "不再提示"
};

// The links of a notice height pixels high.
NoticeLinks NoticeLinkPlaces(int height);

// text broken into lines no wider than width: at each "\n" (a "\r" after it
// belongs to the same break) and before any character that would overflow.
std::vector<std::string> WrapText(ICanvas& canvas, std::string_view text, int width);

NoticeLinks RenderNoticePopup(ICanvas& canvas, int width, int height);

}  // namespace caldera
