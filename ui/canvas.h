#pragma once
// What the window painters draw on: pictures by resource id, fills, lines and
// text in the label font. The screen implementation paints with Qt; tests
// record the calls. Coordinates are window pixels whose centres sit on whole
// numbers: a 1-pixel line at y lights row y.
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/pixel_geometry.h"

namespace caldera {

// Alpha in the top byte, then red, green, blue.
using Argb = uint32_t;

constexpr Argb MakeArgb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}
constexpr uint8_t AlphaOf(Argb c) { return uint8_t(c >> 24); }
constexpr uint8_t RedOf(Argb c) { return uint8_t(c >> 16); }
constexpr uint8_t GreenOf(Argb c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(Argb c) { return uint8_t(c); }

enum class TextAlign { kLeft = 0, kCentre = 1, kRight = 2 };

struct TextExtent {
  int width = 0, height = 0;
};

class ICanvas {
 public:
  virtual ~ICanvas() = default;

  // A picture missing from the set draws nothing.
  virtual void DrawImage(int pictureId, PixelRect target) = 0;                        // whole, stretched
  virtual void DrawImagePart(int pictureId, PixelRect source, PixelRect target) = 0;  // source in picture pixels
  // Repeats the picture over target; the pattern is anchored at the window's origin.
  virtual void TileImage(int pictureId, PixelRect target) = 0;

  virtual void Fill(PixelRect area, Argb colour) = 0;
  virtual void Line(PixelPoint from, PixelPoint to, Argb colour, int width) = 0;
  virtual void Polyline(std::span<const PixelPoint> points, Argb colour, int width) = 0;
  virtual void FillEllipse(PixelRect bounds, Argb colour) = 0;

  // Text is UTF-8, one line, in the label font.
  virtual TextExtent MeasureText(std::string_view text) = 0;
  // Draws text from the top of box, aligned horizontally within it.
  virtual void DrawText(PixelRect box, std::string_view text, Argb colour, TextAlign align) = 0;
};

}  // namespace caldera
