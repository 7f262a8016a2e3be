#pragma once
// ICanvas over a QPainter, for the screen and for off-screen pictures.
//
// The canvas's pixel centres sit on whole numbers (a 1-pixel line at y 226
// lights row 226); QPainter's sit half a pixel further on. Strokes are
// therefore shifted by half a pixel, while images, fills and text boxes,
// which cover whole pixels in both systems, are not. Wider curves are drawn
// as one-pixel anti-aliased strokes side by side: Qt's wide-pen stroker costs
// ten times as much per curve.
#include <QPainter>

#include "ui/canvas.h"
#include "ui/canvas_resources_qt.h"

namespace caldera {

class QtCanvas final : public ICanvas {
 public:
  // painter must be active; its device decides which picture scale is used.
  QtCanvas(QPainter& painter, CanvasResourcesQt& resources);

  void DrawImage(int pictureId, PixelRect target) override;
  void DrawImagePart(int pictureId, PixelRect source, PixelRect target) override;
  void TileImage(int pictureId, PixelRect target) override;
  void Fill(PixelRect area, Argb colour) override;
  void Line(PixelPoint from, PixelPoint to, Argb colour, int width) override;
  void Polyline(std::span<const PixelPoint> points, Argb colour, int width) override;
  void FillEllipse(PixelRect bounds, Argb colour) override;
  TextExtent MeasureText(std::string_view text) override;
  void DrawText(PixelRect box, std::string_view text, Argb colour, TextAlign align) override;

 private:
  const QImage* Picture(int id) const;
  void SetStroke(Argb colour, int width);
  void DrawWhole(int left, int top, const QImage& image);

  QPainter& painter_;
  CanvasResourcesQt& resources_;
  const PictureSetQt& pictures_;
  qreal ratio_;
};

}  // namespace caldera
