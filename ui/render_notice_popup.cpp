/*
 * Paints the notice from top to bottom: background pieces, icon, wrapped text, then the two links,
 * whose places it returns. WrapText splits the text at line breaks and hands each paragraph to
 * WrapParagraph, which measures on the same canvas that paints, so the breaks fit the font in use.
 */
#include "ui/render_notice_popup.h"

#include "model/user_texts.h"
#include "ui/popup_pictures.h"

namespace caldera {
namespace {

using namespace pictures;

// Four insets held in a PixelRect, not an area: its Width() would be 10 - 40.
constexpr PixelRect kTextBoxMargins{40, 30, 10, 10};  // left, top, right and bottom insets
constexpr int kLinkHeight = 35;
constexpr int kUnderlineRise = 18;

// Bytes of the UTF-8 character that starts at text[i] (1 for a stray byte).
std::size_t CharacterLength(std::string_view text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length: 0xE6 means three bytes. The loop below shortens a character
  // cut off by the end of the text.
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  while (n > 1 && (i + n > text.size())) --n;
  return n;
}

void WrapParagraph(ICanvas& canvas, std::string_view paragraph, int width, std::vector<std::string>& lines) {
  std::string line;
  for (std::size_t i = 0; i < paragraph.size();) {
    const std::size_t n = CharacterLength(paragraph, i);
    const std::string_view character = paragraph.substr(i, n);
    // A line takes its first character even if that alone is too wide, so no empty line is pushed
    // ahead of it.
    if (!line.empty() && canvas.MeasureText(line + std::string(character)).width > width) {
      lines.push_back(line);
      line.clear();
    }
    line += character;
    i += n;
  }
  // Also pushed when empty, which keeps a blank paragraph as a blank line.
  lines.push_back(line);
}

void DrawLink(ICanvas& canvas, PixelRect place, std::string_view text) {
  canvas.DrawText(place, text, kNoticeTextColour, TextAlign::kLeft);
  const int y = place.bottom - kUnderlineRise;
  canvas.Line({place.left, y}, {place.left + kNoticeUnderlineLength, y}, kNoticeTextColour, 1);
}

}  // namespace

NoticeLinks NoticeLinkPlaces(int height) {
  return {PixelRect{100, height - kLinkHeight, 160, height}, PixelRect{180, height - kLinkHeight, 240, height}};
}

std::vector<std::string> WrapText(ICanvas& canvas, std::string_view text, int width) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    WrapParagraph(canvas, text.substr(0, end), width, lines);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    if (!text.empty() && text.front() == '\r') text.remove_prefix(1);
  }
  return lines;
}

NoticeLinks RenderNoticePopup(ICanvas& canvas, int width, int height) {
  canvas.DrawImage(kNoticeTop, PixelRect::FromSize(0, 0, width, 25));
  // Overlaps the top piece by one row and ends at height - 17, where the bottom piece starts.
  canvas.TileImage(kNoticeMiddle, PixelRect::FromSize(0, 24, width, height - 41));
  canvas.DrawImage(kNoticeBottom, PixelRect::FromSize(0, height - 17, width, 17));
  canvas.DrawImage(kNoticeIcon, PixelRect::FromSize(25, 32, 14, 14));

  const PixelRect box{kTextBoxMargins.left, kTextBoxMargins.top, width - kTextBoxMargins.right,
                      height - kTextBoxMargins.bottom};
  int y = box.top;
  for (const std::string& line : WrapText(canvas, kNoticeText, box.Width())) {
    // A blank line is measured as a space to give it a height.
    const int lineHeight = canvas.MeasureText(line.empty() ? " " : line).height;
    // Lines that would not fit whole are dropped, along with all after them.
    if (y + lineHeight > box.bottom) break;
    canvas.DrawText(PixelRect{box.left, y, box.right, y + lineHeight}, line, kNoticeTextColour, TextAlign::kLeft);
    y += lineHeight;
  }

  const NoticeLinks links = NoticeLinkPlaces(height);
  DrawLink(canvas, links.acknowledge, kNoticeAcknowledge);
  DrawLink(canvas, links.neverAgain, kNoticeNeverAgain);
  return links;
}

}  // namespace caldera
