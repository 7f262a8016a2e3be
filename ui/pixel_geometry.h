#pragma once
// Integer points and rectangles in window pixels. A rectangle holds the
// pixels left <= x < right, top <= y < bottom.
namespace caldera {

struct PixelPoint {
  int x = 0, y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool Contains(PixelPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  static constexpr PixelRect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
  bool operator==(const PixelRect&) const = default;
};

}  // namespace caldera
