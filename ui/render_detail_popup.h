#pragma once
// Paints the detail pop-up: the light panel, its separator above the two
// usage lines, and one line per reading (label left in black, value right).
#include <span>

#include "ui/canvas.h"
#include "ui/detail_popup_lines.h"

namespace caldera {

inline constexpr int kDetailLineHeight = 25;
inline constexpr int kDetailFirstLineTop = 10;

// The window height for lineCount lines.
constexpr int DetailPopupHeight(int lineCount) { return lineCount * kDetailLineHeight + kDetailFirstLineTop; }

// lineCount: the lines the window was made for; the panel is sized by it.
void RenderDetailPopup(ICanvas& canvas, int width, int lineCount, std::span<const DetailLine> lines);

}  // namespace caldera
