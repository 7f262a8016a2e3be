#pragma once
// The windows' pictures, decoded once from the embedded resources at 1x
// and 2x and kept for the window's life.
#include <QImage>

#include <map>
#include <tuple>
#include <vector>

namespace caldera {

// One embedded picture at 1x or 2x (ratio set), premultiplied; null when
// there is none of that id.
QImage DecodePicture(int id, bool twice);

class PictureSetQt {
 public:
  // Decodes every picture of the main window; a missing one stays null.
  PictureSetQt();

  // The 2x picture on screens of ratio above 1 when it exists, else the 1x
  // one; null when neither does.
  const QImage* Find(int id, qreal devicePixelRatio) const;
  // The same, smoothly scaled to width x height window pixels. The scaled
  // copy is made on first use and kept, so painting never rescales.
  const QImage* Scaled(int id, int width, int height, qreal devicePixelRatio) const;
  // The picture repeated over width x height window pixels, the pattern
  // starting offsetX, offsetY pixels into the picture; made once and kept.
  const QImage* Tiled(int id, int width, int height, int offsetX, int offsetY, qreal devicePixelRatio) const;

 private:
  std::vector<QImage> single_;  // by id
  std::vector<QImage> double_;
  mutable std::map<std::tuple<int, int, int, bool>, QImage> scaled_;
  mutable std::map<std::tuple<int, int, int, int, int, bool>, QImage> tiled_;
};

}  // namespace caldera
