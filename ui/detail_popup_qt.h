#pragma once
// The detail pop-up: a frameless, always-on-top tool tip of 115 pixels wide
// that lists every reading, shown beside the strip or tray icon the cursor
// rests on. Built hidden at start-up; repainted every five seconds while shown.
#include <QTimer>
#include <QWidget>

#include "app/surface_interfaces.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas_resources_qt.h"

namespace caldera {

class DetailPopupQt : public QWidget, public IDetailPopupSurface {
 public:
  // records and settings outlive the pop-up.
  DetailPopupQt(const SensorRecords& records, const Settings& settings);

  // IDetailPopupSurface
  void Create(int height) override;
  void ShowBeside(const DesktopRect& anchor, const DesktopRect& screen) override;
  void Hide() override { hide(); }

  bool created() const { return lineCount_ > 0; }
  int lineCount() const { return lineCount_; }
  // Paints the whole pop-up into painter's device, at its pixel ratio.
  void PaintPopup(QPainter& painter);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  const SensorRecords& records_;
  const Settings& settings_;
  CanvasResourcesQt resources_;
  QTimer refresh_;
  bool translucent_;
  int lineCount_ = 0;
};

}  // namespace caldera
