/*
 * Turns painting into data: each drawing call becomes a CanvasCall appended to one list, so a test
 * can run painting code and then check what was drawn, where and in which order. Measuring adds
 * nothing to the list but answers from a fixed rule, which makes layouts that depend on text width
 * the same on any machine, whatever fonts it has. Tests read the list directly or through the
 * filters, which return copies in painting order.
 */
#pragma once
// An ICanvas that records every call, with a fixed text measure: 7 pixels
// per ASCII character, 12 per other character, 16 pixels high.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace caldera::testing {

enum class CallKind { kImage, kImagePart, kTile, kFill, kLine, kPolyline, kEllipse, kText };

// A call fills in the fields that its kind uses and leaves the others at their defaults. The
// designated initialisers below must name fields in the order declared here, so reordering the
// fields breaks them.
struct CanvasCall {
  CallKind kind;
  int picture = 0;
  PixelRect source{}, target{};  // target: image area, fill, ellipse bounds or text box
  Argb colour = 0;
  int width = 0;
  std::vector<PixelPoint> points{};  // line ends or polyline points
  std::string text{};
  TextAlign align = TextAlign::kLeft;
};

class RecordingCanvas final : public ICanvas {
 public:
  static constexpr int kTextHeight = 16;

  void DrawImage(int id, PixelRect target) override {
    calls.push_back({.kind = CallKind::kImage, .picture = id, .target = target});
  }
  void DrawImagePart(int id, PixelRect source, PixelRect target) override {
    calls.push_back({.kind = CallKind::kImagePart, .picture = id, .source = source, .target = target});
  }
  void TileImage(int id, PixelRect target) override {
    calls.push_back({.kind = CallKind::kTile, .picture = id, .target = target});
  }
  void Fill(PixelRect area, Argb colour) override {
    calls.push_back({.kind = CallKind::kFill, .target = area, .colour = colour});
  }
  void Line(PixelPoint from, PixelPoint to, Argb colour, int width) override {
    calls.push_back({.kind = CallKind::kLine, .colour = colour, .width = width, .points = {from, to}});
  }
  void Polyline(std::span<const PixelPoint> points, Argb colour, int width) override {
    // The span refers to the caller's memory, which may be gone when the test looks, so the points
    // are copied.
    calls.push_back({.kind = CallKind::kPolyline,
                     .colour = colour,
                     .width = width,
                     .points = std::vector<PixelPoint>(points.begin(), points.end())});
  }
  void FillEllipse(PixelRect bounds, Argb colour) override {
    calls.push_back({.kind = CallKind::kEllipse, .target = bounds, .colour = colour});
  }
  TextExtent MeasureText(std::string_view text) override { return {TextWidth(text), kTextHeight}; }
  void DrawText(PixelRect box, std::string_view text, Argb colour, TextAlign align) override {
    calls.push_back(
        {.kind = CallKind::kText, .target = box, .colour = colour, .text = std::string(text), .align = align});
  }

  // Counts characters, not bytes, in UTF-8 text: "47℃" is 7 + 7 + 12 = 26 pixels wide although it
  // has five bytes.
  static int TextWidth(std::string_view text) {
    int width = 0;
    // The bytes must be unsigned: as negative chars, those from 0x80 up would pass the ASCII test.
    for (unsigned char c : text) {
      if (c < 0x80) width += 7;
      else if ((c & 0xC0) != 0x80) width += 12;  // first byte of a longer character
    }
    return width;
  }

  std::vector<CanvasCall> Of(CallKind kind) const {
    std::vector<CanvasCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const CanvasCall& c) { return c.kind == kind; });
    return found;
  }
  std::vector<CanvasCall> Pictures(int id) const {
    std::vector<CanvasCall> found;
    // The kind is checked too because picture stays 0 in calls that draw no image.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [&](const CanvasCall& c) {
      return (c.kind == CallKind::kImage || c.kind == CallKind::kImagePart || c.kind == CallKind::kTile) &&
             c.picture == id;
    });
    return found;
  }
  // The text calls whose text is exactly this.
  std::vector<CanvasCall> Texts(std::string_view text) const {
    std::vector<CanvasCall> found;
    for (const CanvasCall& c : Of(CallKind::kText)) {
      if (c.text == text) found.push_back(c);
    }
    return found;
  }

  // In painting order, so a later entry lies on top of an earlier one where they overlap.
  std::vector<CanvasCall> calls;
};

}  // namespace caldera::testing
