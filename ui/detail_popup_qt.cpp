/*
 * Shows the detail lines in a frameless window that reads the records afresh at each paint. Create
 * must come before ShowBeside, which otherwise does nothing; showing starts the refresh timer and
 * hiding stops it.
 */
#include "ui/detail_popup_qt.h"

#include <QPainter>

#include <algorithm>

#include "model/user_texts.h"
#include "ui/canvas_qt.h"
#include "ui/desktop_composites_qt.h"
#include "ui/detail_popup_lines.h"
#include "ui/popup_placement.h"
#include "ui/render_detail_popup.h"

namespace caldera {
namespace {

constexpr int kRefreshMs = 5000;
// Where nothing shows through, the light glass lies on a light grey.
const QColor kOpaqueBase(226, 229, 234);

}  // namespace

DetailPopupQt::DetailPopupQt(const SensorRecords& records, const Settings& settings)
    : records_(records), settings_(settings), translucent_(DesktopComposites()) {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  // This attribute promises Qt that every pixel gets painted, which paintEvent keeps by filling
  // the base colour first when the window is not translucent.
  setAttribute(Qt::WA_OpaquePaintEvent, !translucent_);
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void DetailPopupQt::Create(int height) {
  // At least 1, because created() takes a count above zero as the sign that this call was made.
  lineCount_ = std::max(1, (height - kDetailFirstLineTop) / kDetailLineHeight);
  setFixedSize(kDetailPopupWidth, height);
}

void DetailPopupQt::ShowBeside(const DesktopRect& anchor, const DesktopRect& screen) {
  if (!created()) return;
  // Readings found after start-up get room of their own: the pop-up grows.
  const int lines = int(DetailPopupLines(records_, settings_).size());
  // The window only grows; with fewer lines it keeps its height. Resizing comes before
  // PlaceBeside, which needs the final size.
  if (lines > lineCount_) {
    lineCount_ = lines;
    setFixedSize(kDetailPopupWidth, DetailPopupHeight(lines));
  }
  const PixelPoint place = PlaceBeside(anchor, screen, width(), height());
  move(place.x, place.y);
  show();
  update();
  refresh_.start();
}

void DetailPopupQt::PaintPopup(QPainter& painter) {
  QtCanvas canvas(painter, resources_);
  const std::vector<DetailLine> lines = DetailPopupLines(records_, settings_);
  RenderDetailPopup(canvas, width(), lineCount_, lines);
}

// Runs however the window gets hidden, not just through Hide().
void DetailPopupQt::hideEvent(QHideEvent*) { refresh_.stop(); }

void DetailPopupQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!translucent_) painter.fillRect(rect(), kOpaqueBase);
  PaintPopup(painter);
}

}  // namespace caldera
