#pragma once
// What the lifecycle and the timers ask of each window. One small interface
// per surface, called on the UI thread only. A surface that is not built has
// its "absent" implementation in app/windows_and_services.h, which does nothing and
// reports that the window does not exist.
namespace caldera {

// A rectangle on the desktop, in its pixels: the top-left corner and the size.
struct DesktopRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const DesktopRect&) const = default;
};

class IMainWindowSurface {
 public:
  virtual ~IMainWindowSurface() = default;
  virtual void Show(bool show) = 0;
  // Brings the window up for a second start: shows it, restores it from the
  // minimised state and raises it. Does not change ShowMainWindow.
  virtual void Activate() = 0;
  virtual void CentreOnWorkArea() = 0;
  virtual void Invalidate() = 0;
  virtual void InvalidateGraph() = 0;
  // Delivers a close request at once: the window's close handling runs inside.
  virtual void Close() = 0;
};

class IFloatWindowSurface {
 public:
  virtual ~IFloatWindowSurface() = default;
  virtual bool Exists() = 0;
  virtual void Create(bool show) = 0;
  virtual bool Visible() = 0;
  virtual void Show(bool show) = 0;
  virtual void RaiseTopmost() = 0;
  // Takes over always-on-top, the lock and the background variant from
  // Settings after a command changed them, and repaints.
  virtual void ApplySettings() = 0;
  // The active window of the desktop is a full-screen program (the floating
  // window hides under it).
  virtual bool FullScreenAppActive() = 0;
  // Where the sibling strip of the suite sits: 0 not docked, 1 left, 2 above,
  // 3 right, 4 below.
  virtual void SetDockSide(int side) = 0;
  // Keeps the strip inside the allowed area and stores its position, also
  // when it is locked.
  virtual void Reclamp() = 0;
};

// The strip that cycles through the readings in the desktop's tray.
class ITrayStripSurface {
 public:
  virtual ~ITrayStripSurface() = default;
  // False while the desktop has no tray host that takes the icon: the strip
  // cannot be seen.
  virtual bool Exists() = 0;
  // Switched on without a host, the icon waits for one and is put up then.
  virtual void Show(bool show) = 0;
};

class IDetailPopupSurface {
 public:
  virtual ~IDetailPopupSurface() = default;
  // Builds the hidden pop-up, 115 pixels wide and height high.
  virtual void Create(int height) = 0;
  // Shows it next to anchor (the hovered strip or tray icon), on the side of
  // the anchor that has room within screen (the desktop's available area).
  // Does nothing before Create.
  virtual void ShowBeside(const DesktopRect& anchor, const DesktopRect& screen) = 0;
  virtual void Hide() = 0;
};

class INoticePopupSurface {
 public:
  virtual ~INoticePopupSurface() = default;
  virtual void Create(bool show) = 0;
  // Follows the main window; nothing while the pop-up does not exist.
  virtual void Show(bool show) = 0;
};

class IGraphicsTipSurface {
 public:
  virtual ~IGraphicsTipSurface() = default;
  // Puts the tip up as a modal dialog and returns at once, without an event
  // loop of its own. False when there is no tip window to show.
  virtual bool ShowModal() = 0;
};

// The settings dialog, on the main window's settings store.
class ISettingsDialogSurface {
 public:
  virtual ~ISettingsDialogSurface() = default;
  // Modal, owned by the active window; returns when closed.
  virtual void ShowModal() = 0;
};

// The window "更多设置": the settings of the features beyond the settings
// dialog, a tab each.
class IMoreSettingsSurface {
 public:
  virtual ~IMoreSettingsSurface() = default;
  // Modal, owned by the active window; returns when closed.
  virtual void ShowModal() = 0;
};

// The window "历史记录": the stored history of each kind over a chosen range.
class IHistoryWindowSurface {
 public:
  virtual ~IHistoryWindowSurface() = default;
  // Not modal: shows the window, or raises it when it is already shown.
  virtual void Show() = 0;
};

// The window "全部传感器": every inventory reading, the panels' source
// choice and the names. Not modal; shown again, it comes to the front.
class ISensorWindowSurface {
 public:
  virtual ~ISensorWindowSurface() = default;
  virtual void Show() = 0;
};

}  // namespace caldera
