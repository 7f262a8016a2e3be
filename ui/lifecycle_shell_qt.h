#pragma once
// The Qt side of the lifecycle: the main window, the event loop, the worker
// threads, and the scheduler's window operations. The floating window, the
// taskbar strip and the pop-ups are built elsewhere; until they exist their
// operations do nothing here.
#include <functional>

#include "app/lifecycle_shell.h"
#include "app/lifecycle_workers.h"
#include "app/sampling_scheduler.h"
#include "ui/main_window_qt.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {

// The bodies of the two worker threads, run off the UI thread.
struct WorkerBodies {
  std::function<void()> discovery;          // fills the sensor records once
  std::function<void()> boardAndDiskRound;  // one 10-second round
};

class QtLifecycleShell : public ILifecycleShell, public ISchedulerShell {
 public:
  QtLifecycleShell(MainWindowQt& window, LifecycleWorkers& workers, WorkerBodies bodies);

  // The handler of UM_DISCOVERY_DONE (Lifecycle::StartSampling).
  void SetDiscoveryDoneHandler(std::function<void()> handler) { onDiscoveryDone_ = std::move(handler); }

  // ILifecycleShell
  void ShowMainWindow(bool show) override;
  void ActivateMainWindow() override;
  void CentreMainWindow() override;
  void SetWindowIcons() override;
  void LayoutMainWindow() override;
  void LoadMainWindowImages() override;
  void InvalidateMainWindow() override;
  void InvalidateGraph() override;
  void CloseMainWindow() override;
  void ShowInformation(const std::string& text, const std::string& caption) override;
  void PostQuit(int code) override;
  bool FloatWindowExists() override;
  void CreateFloatWindow(bool show) override;
  void ShowFloatWindow(bool show) override;
  void ShowTaskWindow(bool show) override;
  void CreateNoticePopup(bool show) override;
  void CreateDetailPopup(int height) override;
  void FindTaskbarWindows() override;
  void ReserveTaskbarSpace() override;
  void PlaceTaskWindow() override;
  void ReleaseTaskbarSpace() override;
  bool ShowGraphicsTip() override;  // no tip window yet: false
  void StartDiscoveryWorker() override;
  void StartBoardAndDiskWorker() override;

  // ISchedulerShell
  void CleanMemory() override;
  bool IsFullScreenAppActive() override;
  bool FloatWindowVisible() override;
  void RaiseFloatWindowTopmost() override;
  void OnAlarmState(bool on) override;
  void SendSensorFeed() override;
  void TaskbarTick() override;

 private:
  MainWindowQt& window_;
  LifecycleWorkers& workers_;
  WorkerBodies bodies_;
  std::function<void()> onDiscoveryDone_;
  UiDispatcherQt ui_;
};

}  // namespace caldera
