#pragma once
// Paints the floating strip: the background of the chosen variant, the
// level bar cut to the value, the reading centred, and the lock glyph.
#include <optional>

#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/strip_rotation.h"

namespace caldera {

inline constexpr Argb kStripTextOnDark = 0xFAFFFFFF;
inline constexpr Argb kStripTextOnLight = 0xFA000000;

// shown: nothing before the first reading (the bare background is drawn).
void RenderFloatWindow(ICanvas& canvas, const std::optional<RotationShown>& shown, const Settings& settings);

}  // namespace caldera
