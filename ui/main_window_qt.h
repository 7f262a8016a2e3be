#pragma once
// The main window: frameless, 610 x 373, titled "Kestrel温度监测 - Velmora",
// painted from the records with per-pixel alpha (an ordinary undecorated
// window where the desktop does not composite). A repaint sends only the
// parts whose picture changed (MainWindowDamage).
#include <QWidget>

#include <functional>
#include <optional>

#include "app/lifecycle.h"
#include "app/surface_interfaces.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/canvas_resources_qt.h"
#include "ui/main_window_damage.h"
#include "ui/main_window_host.h"
#include "ui/main_window_hover.h"
#include "ui/main_window_input.h"
#include "ui/render_main_window.h"

namespace caldera {

// What the window shows; all outlive it.
struct MainWindowSources {
  const SensorRecords& records;
  const Settings& settings;
  const RunState& run;
  // Whether the tray icon is on screen, for its check box.
  std::function<bool()> trayShown = {};
};

class MainWindowQt : public QWidget, public IMainWindowSurface, public IMainWindowHost {
 public:
  // onClose decides what a close request does (Lifecycle::OnClose).
  MainWindowQt(MainWindowSources sources, std::function<CloseOutcome()> onClose);

  // IMainWindowSurface
  void Show(bool show) override { setVisible(show); }
  void Activate() override;
  void CentreOnWorkArea() override;
  void Invalidate() override { RepaintChanged(); }
  void InvalidateGraph() override { RepaintChanged(); }
  // QWidget::close sends the close event synchronously, also to a hidden window.
  void Close() override { close(); }

  // What the cursor is over; the input side keeps it current and repaints
  // the areas it changes.
  const MainWindowHover& hover() const { return hover_; }
  void SetHover(const MainWindowHover& hover) { hover_ = hover; }
  // Where the last paint put the panels, the rescan button and the links.
  const MainWindowPlaces& places() const { return places_; }
  // Whether the window shows its own transparency (a compositing desktop).
  bool translucent() const { return translucent_; }

  // Paints the whole window into painter's device, at its pixel ratio.
  void PaintWindow(QPainter& painter);

  // IMainWindowHost
  bool IsVisible() override { return isVisible(); }
  bool IsMinimised() override { return isMinimized(); }
  void Minimise() override { showMinimized(); }
  void RestoreFromMinimised() override { Activate(); }
  void Invalidate(PixelRect area) override;
  void SetAutostartRegistered(bool on) override;
  void Post(std::function<void()> job) override;

  // The mouse handling; null leaves the window without it.
  void SetInput(MainWindowInput* input) { input_ = input; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowTip(const QPoint& local, const QPoint& global);
  MainWindowView View() const;
  // Repaints the parts whose picture differs from what the screen shows.
  void RepaintChanged();

  MainWindowSources sources_;
  std::function<CloseOutcome()> onClose_;
  CanvasResourcesQt resources_;
  MainWindowHover hover_;
  bool autostartRegistered_ = false;
  bool translucent_ = false;
  MainWindowPlaces places_{};
  MainWindowDamage damage_;
  MainWindowInput* input_ = nullptr;
  // Set while the window follows the cursor itself, where the window
  // manager cannot move it: the press point in window coordinates.
  std::optional<QPoint> manualDrag_;
};

}  // namespace caldera
