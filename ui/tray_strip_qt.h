#pragma once
// The tray icon that stands in for the panel strip: its own rotation thread,
// the current reading drawn as digits with the level colour at each size a
// tray asks for, the reading's full text as tooltip, a left click for the
// main window and the strips' context menu.
#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <optional>

#include "app/surface_interfaces.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/rotation_worker.h"
#include "ui/tray_icon_face.h"

namespace caldera {

struct TrayStripParts {
  const SensorRecords& records;
  const Settings& settings;
  std::function<void(int)> runCommand;  // 32780 on a left click
  QMenu* menu = nullptr;                // the context menu; outlives the icon
  // Called when the icon is to be shown but the desktop has no tray host.
  std::function<void()> noHost;
};

// The icon drawn at size x size device pixels.
QImage PaintTrayIcon(const TrayIconFace& face, int size);

class TrayStripQt : public QObject, public ITrayStripSurface {
 public:
  explicit TrayStripQt(TrayStripParts parts);
  ~TrayStripQt() override;

  bool Exists() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
  void Show(bool show) override;

  QSystemTrayIcon& icon() { return icon_; }

 private:
  void Refresh();

  TrayStripParts parts_;
  RotationWorker rotation_;
  QSystemTrayIcon icon_;
  std::optional<RotationShown> drawn_;
  std::optional<TrayIconFace> drawnFace_;
};

}  // namespace caldera
