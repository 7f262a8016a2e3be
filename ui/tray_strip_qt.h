#pragma once
// The tray icon that stands in for the panel strip: its own rotation thread,
// the current reading drawn as digits with the level colour at each size a
// tray asks for, the reading's full text as tooltip, a left click for the
// main window and the strips' context menu. Where the tray embeds a window
// of ours (XEmbed) the icon has a place on the desktop, and the detail
// pop-up is shown while the pointer rests on it; a StatusNotifierItem host
// tells neither the place nor the hover, so there it is left out.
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
  IDetailPopupSurface* popup = nullptr;  // shown while the pointer rests on the icon
};

// The icon drawn at size x size device pixels.
QImage PaintTrayIcon(const TrayIconFace& face, int size);

class TrayStripQt : public QObject, public ITrayStripSurface {
 public:
  explicit TrayStripQt(TrayStripParts parts);
  ~TrayStripQt() override;

  bool Exists() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
  void Show(bool show) override;

  // The once-a-second refresh: shows what the rotation chose last.
  void RepaintTick();
  void SetDetailPopup(IDetailPopupSurface* popup) { parts_.popup = popup; }
  QSystemTrayIcon& icon() { return icon_; }

 protected:
  // Enter and leave of the icon's own window, where the tray has one.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  bool IsIconWindow(QObject* object) const;

  TrayStripParts parts_;
  RotationWorker rotation_;
  QSystemTrayIcon icon_;
  std::optional<RotationShown> drawn_;
  std::optional<TrayIconFace> drawnFace_;
  bool popupShown_ = false;
};

}  // namespace caldera
