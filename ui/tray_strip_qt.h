#pragma once
// The tray icon that stands in for the panel strip: its own rotation,
// the current reading drawn as digits with the level colour at each size a
// tray asks for, the reading's full text as tooltip, a left click for the
// main window and the strips' context menu. Where the tray embeds a window
// of ours (XEmbed) the icon has a place on the desktop, and the detail
// pop-up is shown while the pointer rests on it; a StatusNotifierItem host
// tells neither the place nor the hover, so there it is left out.
//
// A session starts its programs in no fixed order, so the tray host may come
// after us: switched on without a host, the icon waits and is put up when
// one appears. The QSystemTrayIcon is made only then, because Qt settles on
// StatusNotifier or XEmbed for the whole process the first time it is asked,
// and asked before any host is there it would never take a StatusNotifier
// host that comes later.
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

#include "app/surface_interfaces.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/rotation_worker.h"
#include "ui/tray_host_watch_qt.h"
#include "ui/tray_icon_face.h"

namespace caldera {

struct TrayStripParts {
  const SensorRecords& records;
  const Settings& settings;
  std::function<void(int)> runCommand;  // 32780 on a left click
  QMenu* menu = nullptr;                // the context menu; outlives the icon
  // Called when a tray host came or went.
  std::function<void()> hostChanged;
  IDetailPopupSurface* popup = nullptr;  // shown while the pointer rests on the icon
};

// The icon drawn at size x size device pixels.
QImage PaintTrayIcon(const TrayIconFace& face, int size);
// The face at every size a tray asks for, given out without Qt's global
// pixmap cache, so a new icon at every reading leaves nothing behind.
QIcon MakeTrayIcon(const TrayIconFace& face);

class TrayStripQt : public QObject, public ITrayStripSurface {
 public:
  explicit TrayStripQt(TrayStripParts parts);
  ~TrayStripQt() override;

  // A tray host of the kind the icon speaks is there.
  bool Exists() override;
  void Show(bool show) override;

  // The once-a-second refresh: shows what the rotation chose last.
  void RepaintTick();
  void SetDetailPopup(IDetailPopupSurface* popup) { parts_.popup = popup; }
  // Null until a tray host has been seen while the icon was switched on.
  QSystemTrayIcon* icon() { return icon_.get(); }

 protected:
  // Enter and leave of the icon's own window, where the tray has one.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Protocol { kUndecided, kXEmbed, kStatusNotifier };

  void Refresh();
  bool IsIconWindow(QObject* object) const;
  void OnHostsChanged();
  void PutUp();
  void MakeIcon();
  bool IconVisible() const { return icon_ && icon_->isVisible(); }

  TrayStripParts parts_;
  RotationWorker rotation_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  Protocol protocol_ = Protocol::kUndecided;
  bool wanted_ = false;  // switched on, whether or not a host is there
  bool statusNotifierHostBefore_ = false;
  TrayHostWatch hosts_;
  std::optional<RotationShown> drawn_;
  std::optional<TrayIconFace> drawnFace_;
  bool popupShown_ = false;
};

}  // namespace caldera
