#pragma once
// The windows' pictures: one set for the whole process, shared by every
// window. A picture is decoded from the embedded resources the first time a
// window asks for it, and its 2x copy only when it is asked for on a screen
// of ratio above 1, so a window never made and a 2x screen never seen cost
// nothing. Used on the GUI thread only.
#include <QImage>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace caldera {

// One embedded picture at 1x or 2x (ratio set), premultiplied; null when
// there is none of that id.
QImage DecodePicture(int id, bool twice);

class PictureSetQt {
 public:
  // Decodes nothing yet; every id of the windows' picture tables can be asked for.
  PictureSetQt();

  // The 2x picture on screens of ratio above 1 when it exists, else the 1x
  // one; null when neither does.
  const QImage* Find(int id, qreal devicePixelRatio) const;
  // The same, smoothly scaled to width x height window pixels. The scaled
  // copy is made on first use and kept, so painting never rescales; the
  // picture at its own size is then kept only if it is drawn as it is too.
  const QImage* Scaled(int id, int width, int height, qreal devicePixelRatio) const;

  // How many pictures have been decoded so far, at 1x and at 2x.
  int decodedSingle() const;
  int decodedDouble() const;

 private:
  const QImage& Decoded(int id, bool twice) const;
  // The picture Find would give when it is decoded already, else decoded
  // into fresh without keeping it.
  const QImage* KeptOrFresh(int id, qreal devicePixelRatio, QImage& fresh) const;

  mutable std::vector<std::optional<QImage>> single_;  // by id; empty until first asked for
  mutable std::vector<std::optional<QImage>> double_;
  mutable std::map<std::tuple<int, int, int, bool>, QImage> scaled_;
};

// The process's one picture set.
const PictureSetQt& SharedPictures();

}  // namespace caldera
