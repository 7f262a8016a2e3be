#pragma once
// What painting keeps from one frame to the next: the label font and the
// texts already laid out in it, one per window, beside the process's one
// picture set. Painting builds no font and decodes each picture at most once
// for the whole process.
#include <QFont>
#include <QFontMetrics>
#include <QStaticText>

#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/picture_set_qt.h"

namespace caldera {

class CanvasResourcesQt {
 public:
  CanvasResourcesQt();

  const PictureSetQt& pictures() const { return SharedPictures(); }
  const QFont& font() const { return font_; }
  int lineHeight() const { return metrics_.height(); }
  // text (UTF-8) laid out once in the label font.
  const QStaticText& Text(std::string_view text);

 private:
  QFont font_;
  QFontMetrics metrics_;
  std::unordered_map<std::string, QStaticText> texts_;
};

}  // namespace caldera
