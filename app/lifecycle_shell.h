#pragma once
// What the lifecycle asks of the windows around it (ILifecycleShell, built by
// the Qt shell) and of the other subsystems (ILifecycleServices). Both are
// called on the UI thread only.
#include <cstdint>
#include <string>

namespace caldera {

class ILifecycleShell {
 public:
  virtual ~ILifecycleShell() = default;

  // Main window.
  virtual void ShowMainWindow(bool show) = 0;
  // Brings the main window up for a second start: shows it, restores it from
  // the minimised state and raises it. Does not change ShowMainWindow.
  virtual void ActivateMainWindow() = 0;
  virtual void CentreMainWindow() = 0;      // on the work area of its screen
  virtual void SetWindowIcons() = 0;
  virtual void LayoutMainWindow() = 0;      // the fixed hit rectangles
  virtual void LoadMainWindowImages() = 0;
  virtual void InvalidateMainWindow() = 0;
  virtual void InvalidateGraph() = 0;
  // Delivers a close request to the main window at once (OnClose runs inside).
  virtual void CloseMainWindow() = 0;
  // A modal message box with the information icon, owned by the main window.
  virtual void ShowInformation(const std::string& text, const std::string& caption) = 0;
  // Ends the event loop with code once control returns to it; also works
  // before the loop has started.
  virtual void PostQuit(int code) = 0;

  // Secondary windows; each does nothing while its window does not exist.
  virtual bool FloatWindowExists() = 0;
  virtual void CreateFloatWindow(bool show) = 0;
  virtual void ShowFloatWindow(bool show) = 0;
  virtual void ShowTaskWindow(bool show) = 0;
  virtual void CreateNoticePopup(bool show) = 0;
  virtual void CreateDetailPopup(int height) = 0;
  virtual void FindTaskbarWindows() = 0;
  virtual void ReserveTaskbarSpace() = 0;
  virtual void PlaceTaskWindow() = 0;
  virtual void ReleaseTaskbarSpace() = 0;
  // Modal; returns when closed. False when there is no tip window to show.
  virtual bool ShowGraphicsTip() = 0;

  // Worker threads (their routines belong to the sensor side).
  virtual void StartDiscoveryWorker() = 0;
  virtual void StartBoardAndDiskWorker() = 0;
};

class ILifecycleServices {
 public:
  virtual ~ILifecycleServices() = default;

  // Folder of the executable, with a trailing '/'.
  virtual std::string ProgramFolder() = 0;
  // Names the graphics adapters (and stores their count in the records);
  // returns the description text for the graphics tip.
  virtual std::string ReadGpuNames() = 0;
  virtual int32_t LoadAdl() = 0;                                   // nonzero: usable
  virtual int32_t InitHardwareAccess(const std::string& folder) = 0;  // nonzero: ready
  virtual void ShutdownHardwareAccess() = 0;
  virtual bool QueryAutostart() = 0;                               // true: registered
  // Fills Settings from the settings file, with the command-line overrides.
  virtual void ApplyConfig() = 0;
  // UM_ACTIVATE_INSTANCE: re-reads the two window switches into Settings and
  // clears HiddenMode. Showing or hiding the windows is the lifecycle's part.
  virtual void ReloadWindowVisibility() = 0;
  virtual void SendSensorFeed() = 0;
  // The suite's main program runs for this user.
  virtual bool SuiteMainProgramRunning() = 0;
  // The stored "graphictip" value is present and nonzero / set it to 1.
  virtual bool GraphicsTipShown() = 0;
  virtual void MarkGraphicsTipShown() = 0;
};

}  // namespace caldera
