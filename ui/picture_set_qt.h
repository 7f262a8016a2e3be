#pragma once
// The main window's pictures, decoded once from the embedded resources at 1x
// and 2x and kept for the window's life.
#include <QImage>

#include <vector>

namespace caldera {

class PictureSetQt {
 public:
  // Decodes every picture of the main window; a missing one stays null.
  PictureSetQt();

  // The 2x picture on screens of ratio above 1 when it exists, else the 1x
  // one; null when neither does.
  const QImage* Find(int id, qreal devicePixelRatio) const;

 private:
  std::vector<QImage> single_;  // by id
  std::vector<QImage> double_;
};

}  // namespace caldera
