// Two pixel fonts of the ten digits for the smallest tray icons: one pixel
// strokes on whole pixels, nine rows high, with open counters so that 3, 8
// and 9 stay apart at a glance. Each glyph is a row of '#' (lit) and '.'
// (clear) per pixel row.
#include "tools/picture_generator/tray_digits_drawing.h"

#include <QPainter>

#include <array>
#include <string_view>

#include "tools/picture_generator/render_picture.h"
#include "ui/tray_icon_pictures.h"

namespace caldera::generator {
namespace {

using namespace caldera::pictures;

using Glyph = std::array<std::string_view, kTrayDigitHeight>;

// Indexed by the digit itself, so the order of the glyphs is part of the data. DrawDigits reads
// columns 0 to width - 1 of each row without a bounds check, so the width passed with this font
// must not exceed the five characters of a row.
constexpr std::array<Glyph, 10> kRegular{{
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},
    {".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#####"},
    {".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."},
    {"#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"#####", "....#", "....#", "...#.", "...#.", "..#..", "..#..", "..#..", "..#.."},
    {".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "...#.", ".##.."},
}};

// The same layout with four characters to a row; it needs its own width constant, since the wider
// font's would read past the end of each row.
constexpr std::array<Glyph, 10> kNarrow{{
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", "..#.", "..#.", ".###"},
    {".##.", "#..#", "...#", "...#", "..#.", ".#..", "#...", "#...", "####"},
    {".##.", "#..#", "...#", "...#", ".##.", "...#", "...#", "#..#", ".##."},
    {"#..#", "#..#", "#..#", "#..#", "####", "...#", "...#", "...#", "...#"},
    {"####", "#...", "#...", "###.", "...#", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", "#..#", ".###", "...#", "...#", "...#", ".##."},
}};

// Lays the digits out side by side from 0 to 9 with no gap between cells, so a reader finds digit
// d at x = d * width. With width 4, the '#' in row 4, column 2 of digit 3 lands at x = 3 * 4 + 2 =
// 14, y = 4.
void DrawDigits(QPainter& p, const std::array<Glyph, 10>& glyphs, int width) {
  // Keeps the edges of each square hard, without half-lit pixels around the strokes.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int digit = 0; digit < 10; ++digit) {
    for (int y = 0; y < kTrayDigitHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        // Clear pixels are skipped, so they keep whatever background the picture started with.
        if (glyphs[digit][y][x] == '#') p.fillRect(QRectF(digit * width + x, y, 1, 1), Qt::white);
      }
    }
  }
}

}  // namespace

// The id alone picks the font and its cell width; width and height don't move the digits, so they
// must leave room for ten cells.
QImage DrawTrayDigitsPicture(int id, int width, int height, int scale) {
  switch (id) {
    case kTrayDigits:
      return Render(width, height, scale, [](QPainter& p) { DrawDigits(p, kRegular, kTrayDigitWidth); });
    case kTrayDigitsNarrow:
      return Render(width, height, scale, [](QPainter& p) { DrawDigits(p, kNarrow, kTrayNarrowDigitWidth); });
  }
  return {};
}

}  // namespace caldera::generator
