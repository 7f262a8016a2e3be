#include "ui/picture_set_qt.h"

#include <QImageReader>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <span>

#include "ui/float_window_pictures.h"
#include "ui/main_window_pictures.h"
#include "ui/popup_pictures.h"
#include "ui/tray_icon_pictures.h"

// The resource file is compiled into a static library; this pulls it in, once.
static void InitMainWindowPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(main_window_pictures);
    return true;
  }();
  (void)registered;
}

namespace caldera {

QImage DecodePicture(int id, bool twice) {
  InitMainWindowPictures();
  const QString path = QStringLiteral(":/pictures/") + QString::number(id) +
                       (twice ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
  // Read as PNG only: left to detect the format, Qt first asks every image
  // plugin (JPEG, GIF, ICO...) whether it can read the data, and so loads
  // them all before its own PNG reader takes it.
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(twice ? 2.0 : 1.0);
  return image;
}

PictureSetQt::PictureSetQt() {
  const std::span<const pictures::Picture> lists[] = {pictures::kMainWindowPictures, pictures::kPopupPictures,
                                                      pictures::kFloatWindowPictures, pictures::kTrayIconPictures};
  int largest = 0;
  for (const auto& list : lists) {
    for (const pictures::Picture& p : list) largest = std::max(largest, int(p.id));
  }
  single_.resize(largest + 1);
  double_.resize(largest + 1);
}

const QImage& PictureSetQt::Decoded(int id, bool twice) const {
  std::optional<QImage>& slot = twice ? double_[id] : single_[id];
  if (!slot) slot = DecodePicture(id, twice);
  return *slot;
}

const QImage* PictureSetQt::Find(int id, qreal devicePixelRatio) const {
  if (id < 0 || id >= int(single_.size())) return nullptr;
  if (devicePixelRatio > 1.0) {
    const QImage& twice = Decoded(id, true);
    if (!twice.isNull()) return &twice;
  }
  const QImage& once = Decoded(id, false);
  return once.isNull() ? nullptr : &once;
}

int PictureSetQt::decodedSingle() const {
  return int(std::count_if(single_.begin(), single_.end(), [](const auto& slot) { return slot.has_value(); }));
}

int PictureSetQt::decodedDouble() const {
  return int(std::count_if(double_.begin(), double_.end(), [](const auto& slot) { return slot.has_value(); }));
}

const PictureSetQt& SharedPictures() {
  static const PictureSetQt pictures;
  return pictures;
}

const QImage* PictureSetQt::KeptOrFresh(int id, qreal devicePixelRatio, QImage& fresh) const {
  for (const bool twice : {true, false}) {
    if (twice && devicePixelRatio <= 1.0) continue;
    const std::optional<QImage>& slot = twice ? double_[id] : single_[id];
    if (slot) {
      if (!slot->isNull()) return &*slot;
      continue;
    }
    fresh = DecodePicture(id, twice);
    if (!fresh.isNull()) return &fresh;
  }
  return nullptr;
}

// Only the scaled copy is kept: the picture at its own size is decoded for
// the scaling and let go, unless some window draws it as it is.
const QImage* PictureSetQt::Scaled(int id, int width, int height, qreal devicePixelRatio) const {
  if (id < 0 || id >= int(single_.size()) || width <= 0 || height <= 0) return nullptr;
  const auto key = std::make_tuple(id, width, height, devicePixelRatio > 1.0);
  if (auto found = scaled_.find(key); found != scaled_.end()) return &found->second;
  QImage fresh;
  const QImage* source = KeptOrFresh(id, devicePixelRatio, fresh);
  if (!source) return nullptr;
  const qreal ratio = source->devicePixelRatio();
  if (source->width() == qRound(width * ratio) && source->height() == qRound(height * ratio)) {
    if (source != &fresh) return source;
    std::optional<QImage>& slot = ratio > 1.0 ? double_[id] : single_[id];
    slot = std::move(fresh);
    return &*slot;
  }
  QImage image =
      source->scaled(qRound(width * ratio), qRound(height * ratio), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(ratio);
  return &scaled_.emplace(key, std::move(image)).first->second;
}

}  // namespace caldera
