#pragma once
// The floating strip: 168 x 23, frameless, translucent, kept off the task
// list and the pager, above other windows while "ShowFloatWindowALL" is on,
// with the X11 class sibling programs look for. It paints each new reading of
// the rotation, is dragged with the primary button unless locked, stays inside the
// desktop's available area, and docks to the suite's sibling strip.
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/surface_interfaces.h"
#include "config/settings_writer.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas_resources_qt.h"
#include "ui/float_window_rules.h"
#include "ui/rotation_worker.h"
#include "ui/x11_desktop_watch_qt.h"

namespace caldera {

inline constexpr const char* kFloatWindowClass = "_Kestrel_CalderaMonitor_FloatWindow";
inline constexpr const char* kSiblingFloatWindowClass = "_Kestrel_LinkGauge_FloatWindow";

struct FloatWindowParts {
  const SensorRecords& records;
  Settings& settings;
  const RunState& run;
  SettingsWriter& writer;
  std::function<void(int)> runCommand;   // a menu command or 32780
  std::function<void(QPoint)> showMenu;  // the context menu at a desktop point
  IDetailPopupSurface* popup = nullptr;
};

class FloatWindowQt : public QWidget, public IFloatWindowSurface {
 public:
  explicit FloatWindowQt(FloatWindowParts parts);
  ~FloatWindowQt() override;

  // IFloatWindowSurface
  bool Exists() override { return created_; }
  void Create(bool show) override;
  bool Visible() override { return isVisible(); }
  void Show(bool show) override;
  void RaiseTopmost() override;
  bool FullScreenAppActive() override;
  // Always-on-top, the lock and the background as Settings now have them.
  void ApplySettings() override;
  void SetDockSide(int side) override { dockSide_ = side; }
  void Reclamp() override { ClampAndSavePosition(false); }

  // The once-a-second repaint: draws what the rotation chose last.
  void RepaintTick();
  // The pop-up shown while the pointer is over the strip.
  void SetDetailPopup(IDetailPopupSurface* popup) { parts_.popup = popup; }
  int dockSide() const { return dockSide_; }
  // Keeps the strip in the allowed area and stores its position (snap: to
  // the nearer side edge when it was moved close to one).
  void ClampAndSavePosition(bool snap);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool OnX11() const { return x11_ != nullptr; }
  void MarkNativeWindow();
  void SnapToSibling();
  void RecordDockSide();
  PixelRect Rect() const;
  // The clamp's input for the strip where it is now, on the primary screen.
  ClampInput ClampInputFor(bool snap) const;
  void MoveTo(PixelRect rect);
  std::optional<BarLevel> PaintedLevel(const std::optional<RotationShown>& shown) const;

  FloatWindowParts parts_;
  CanvasResourcesQt resources_;
  RotationWorker rotation_;
  void* x11_ = nullptr;                     // xcb connection on X11
  std::unique_ptr<X11DesktopWatch> watch_;  // on X11
  bool created_ = false;
  bool dragging_ = false;
  bool nearEdge_ = false;
  bool snapping_ = false;
  QPoint dragOffset_;
  int dockSide_ = kNotDocked;
  std::optional<RotationShown> painted_;
  std::optional<BarLevel> paintedLevel_;
};

}  // namespace caldera
