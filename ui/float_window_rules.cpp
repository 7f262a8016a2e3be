/*
 * Works out the strip's bar and its place on the desktop as plain calculations that keep no state
 * between calls. Clamping returns a moved rectangle with flags telling which coordinates may be
 * stored. Snapping and docking both start from FirstBand, so the band that pulls the strip beside
 * its sibling also decides the side recorded when a drag ends.
 */
#include "ui/float_window_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/alarm_options.h"

namespace caldera {
namespace {

// The bands around the sibling, in the order they are tried.
std::array<PixelRect, 4> BandsAround(PixelRect s) {
  // Top and bottom bands stop 10 short of the sibling's corners: for {200, 100, 368, 123} the left
  // band spans x 190 to 200, the top one x 210 to 358.
  return {{
      {s.left - 10, s.top, s.left, s.bottom},                // left
      {s.left + 10, s.top - 10, s.right - 10, s.top},        // top
      {s.left + 10, s.bottom, s.right - 10, s.bottom + 10},  // bottom
      {s.right, s.top, s.right + 10, s.bottom},              // right
  }};
}

// Rectangles that only share an edge do not overlap, as one extent is then 0.
bool Overlaps(PixelRect a, PixelRect b) {
  const int width = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return width > 0 && height > 0;
}

std::optional<int> FirstBand(PixelRect strip, PixelRect sibling) {
  const auto bands = BandsAround(sibling);
  for (int i = 0; i < 4; ++i) {
    if (Overlaps(strip, bands[i])) return i;
  }
  return std::nullopt;
}

}  // namespace

int BarWidth(float value, int fullWidth) {
  // Written as a negation so that NaN also gives 0.
  if (!(value > 0)) return 0;
  const double width = double(value) * fullWidth / 100.0;
  // Compared as double before the cast, so a huge value never reaches int; 45.5 of 60 gives 27.3,
  // hence 27.
  return width >= fullWidth ? fullWidth : int(width);
}

BarLevel BarLevelFor(int itemIndex, float value, const Settings& settings) {
  const bool usage = itemIndex >= 4;
  // Items 0 to 3 are the alarm's kinds in its order.
  const int high = usage ? settings.usageMost : AlarmLimitOf(settings, AlarmKind(std::max(itemIndex, 0)));
  const int normal = usage ? settings.usageNormal : settings.normalTemp;
  // The high limit is tested first and wins even when the normal one is set above it.
  if (value >= float(high)) return BarLevel::kHot;
  if (value >= float(normal)) return BarLevel::kWarm;
  return BarLevel::kNormal;
}

PixelPoint InitialStripPosition(PixelPoint stored, PixelRect available) {
  if (stored.x != 0 || stored.y != 0) return stored;
  return {available.right - 10 - kFloatStripWidth, available.bottom - kFloatStripHeight};
}

bool NearSideEdge(PixelRect strip, PixelRect available) {
  return strip.left < available.left + 5 || strip.right > available.right - 5;
}

ClampResult ClampStrip(const ClampInput& in) {
  const PixelRect& a = in.available;
  PixelRect bounds = a;
  if (in.mayCoverPanel && in.panel) {
    // The area grows over the panel on the side the panel sits.
    const PixelRect& t = *in.panel;
    // A panel at least as wide as tall is horizontal. With 1920 x 1040 available and a 40-pixel
    // panel at top 1040, 1040 > 520 moves the bottom to 1080.
    if (t.Width() >= t.Height()) {
      if (t.top > a.Height() / 2) bounds.bottom += t.Height();
      else bounds.top -= t.Height();
    } else {
      if (t.left > a.Width() / 2) bounds.right += t.Width();
      else bounds.left -= t.Width();
    }
  }
  PixelRect w = in.strip;
  const int width = w.Width(), height = w.Height();
  // Right is checked after left, and bottom after top, so a strip larger than the bounds ends up
  // aligned right and bottom.
  if (w.left < bounds.left) w = PixelRect::FromSize(bounds.left, w.top, width, height);
  if (w.right > bounds.right) w = PixelRect::FromSize(bounds.right - width, w.top, width, height);
  if (w.top < bounds.top) w = PixelRect::FromSize(w.left, bounds.top, width, height);
  if (w.bottom > bounds.bottom) w = PixelRect::FromSize(w.left, bounds.bottom - height, width, height);
  // Snapping aims at the available area's edge, not at the bounds grown over the panel.
  if (in.snap && in.nearEdge) {
    if (w.left < a.Width() / 2) w = PixelRect::FromSize(a.left, w.top, width, height);
    else w = PixelRect::FromSize(a.right - width, w.top, width, height);
  }
  return {w, w.left >= 0 && w.left <= a.Width(), w.top >= 0 && w.top <= a.Height()};
}

PixelRect SiblingDockedPlace(PixelRect w, int dockSide) {
  switch (dockSide) {
    case kSiblingLeft:
      return PixelRect::FromSize(w.left - kFloatStripWidth, w.top, kFloatStripWidth, kFloatStripHeight);
    case kSiblingAbove:
      return PixelRect::FromSize(w.left, w.top - kFloatStripHeight, kFloatStripWidth, kFloatStripHeight);
    case kSiblingRight: return PixelRect::FromSize(w.right, w.top, kFloatStripWidth, kFloatStripHeight);
    case kSiblingBelow: return PixelRect::FromSize(w.left, w.bottom, kFloatStripWidth, kFloatStripHeight);
    // Undocked gives back the strip's own place, so callers check the dock side first.
    default: return w;
  }
}

std::optional<PixelRect> SnapBeside(PixelRect strip, PixelRect l) {
  const std::optional<int> band = FirstBand(strip, l);
  if (!band) return std::nullopt;
  // The strip lands flush against the sibling and still overlaps the band that caught it, so
  // DockSideAfterDrag then finds the same side.
  switch (*band) {
    case 0: return PixelRect{l.left - kFloatStripWidth, l.top, l.left, l.bottom};
    case 1: return PixelRect{l.left, l.top - kFloatStripHeight, l.right, l.top};
    case 2: return PixelRect{l.left, l.bottom, l.right, l.bottom + kFloatStripHeight};
    default: return PixelRect{l.right, l.top, l.right + kFloatStripWidth, l.bottom};
  }
}

std::optional<int> DockSideAfterDrag(PixelRect strip, PixelRect sibling) {
  const std::optional<int> band = FirstBand(strip, sibling);
  if (!band) return std::nullopt;
  // This strip in the sibling's left band puts the sibling on its right.
  constexpr int kSideByBand[4] = {kSiblingRight, kSiblingBelow, kSiblingAbove, kSiblingLeft};
  return kSideByBand[*band];
}

}  // namespace caldera
