/*
 * Keeps each distinct text laid out in the label font, so that repainting the same words skips the
 * layout work.
 */
#include "ui/canvas_resources_qt.h"

#include <QString>
#include <QTransform>

#include "ui/label_font_qt.h"

namespace caldera {
namespace {

// Readings change their texts over time; past this many the cache starts over.
constexpr std::size_t kMaxTexts = 512;

}  // namespace

// metrics_ is built from font_, so font_ must stay declared before it.
CanvasResourcesQt::CanvasResourcesQt() : font_(MainWindowLabelFont()), metrics_(font_) {}

const QStaticText& CanvasResourcesQt::Text(std::string_view text) {
  const auto found = texts_.find(std::string(text));
  if (found != texts_.end()) return found->second;
  // Clearing ends every reference returned earlier, so use one before asking for the next text.
  if (texts_.size() >= kMaxTexts) texts_.clear();
  QStaticText laidOut(QString::fromUtf8(text.data(), qsizetype(text.size())));
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
  laidOut.prepare(QTransform(), font_);
  return texts_.emplace(std::string(text), std::move(laidOut)).first->second;
}

}  // namespace caldera
