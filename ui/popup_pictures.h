#pragma once
// The pictures of the detail pop-up and the notice by resource id, with their
// sizes in window pixels (each also exists at twice the size for 2x screens).
#include <array>

#include "ui/main_window_pictures.h"

namespace caldera::pictures {

enum PopupId : int {
  kDetailTop = 258,        // top edge of the rounded panel
  kDetailBody = 257,       // the panel's inside, stretched
  kDetailSide = 299,       // the side rim, repeated down both edges
  kDetailBottom = 255,     // the mirror of the top edge
  kDetailSeparator = 256,  // above the two usage lines
  kNoticeIcon = 279,
  kNoticeTop = 282,     // the callout's top with its pointer
  kNoticeMiddle = 281,  // repeated down the body
  kNoticeBottom = 280,
};

inline constexpr std::array<Picture, 9> kPopupPictures{{
    {Id(kDetailTop), 115, 4},
    {Id(kDetailBody), 2, 2},
    {Id(kDetailSide), 1, 3},
    {Id(kDetailBottom), 115, 4},
    {Id(kDetailSeparator), 109, 2},
    {Id(kNoticeIcon), 14, 14},
    {Id(kNoticeTop), 258, 25},
    {Id(kNoticeMiddle), 258, 2},
    {Id(kNoticeBottom), 258, 17},
}};

}  // namespace caldera::pictures
