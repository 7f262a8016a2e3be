#include "ui/picture_set_qt.h"

#include <QString>

#include <algorithm>

#include "ui/main_window_pictures.h"

// The resource file is compiled into a static library; this pulls it in.
static void InitMainWindowPictures() { Q_INIT_RESOURCE(main_window_pictures); }

namespace caldera {
namespace {

QImage Decode(int id, bool twice) {
  const QString path = QStringLiteral(":/pictures/") + QString::number(id) +
                       (twice ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
  QImage image(path);
  if (image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(twice ? 2.0 : 1.0);
  return image;
}

}  // namespace

PictureSetQt::PictureSetQt() {
  InitMainWindowPictures();
  int largest = 0;
  for (const pictures::Picture& p : pictures::kMainWindowPictures) largest = std::max(largest, int(p.id));
  single_.resize(largest + 1);
  double_.resize(largest + 1);
  for (const pictures::Picture& p : pictures::kMainWindowPictures) {
    single_[p.id] = Decode(p.id, false);
    double_[p.id] = Decode(p.id, true);
  }
}

const QImage* PictureSetQt::Find(int id, qreal devicePixelRatio) const {
  if (id < 0 || id >= int(single_.size())) return nullptr;
  if (devicePixelRatio > 1.0 && !double_[id].isNull()) return &double_[id];
  return single_[id].isNull() ? nullptr : &single_[id];
}

}  // namespace caldera
