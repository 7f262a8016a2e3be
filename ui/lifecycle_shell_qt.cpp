/*
 * Carries out the lifecycle's and the scheduler's operations with Qt. Window calls go on to
 * MainWindowQt, and a quit passes through the application's event queue. The worker threads are
 * started through LifecycleWorkers with the bodies given at construction, and discovery gets ui_
 * as its way to post jobs back. The remaining operations do nothing or answer false.
 */
#include "ui/lifecycle_shell_qt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>

namespace caldera {

// The window and the workers are held by reference, so both have to outlive the shell.
QtLifecycleShell::QtLifecycleShell(MainWindowQt& window, LifecycleWorkers& workers, WorkerBodies bodies)
    : window_(window), workers_(workers), bodies_(std::move(bodies)) {}

void QtLifecycleShell::ShowMainWindow(bool show) { window_.setVisible(show); }
void QtLifecycleShell::ActivateMainWindow() { window_.BringUp(); }
void QtLifecycleShell::CentreMainWindow() { window_.CentreOnWorkArea(); }
void QtLifecycleShell::SetWindowIcons() {}        // the icon resource comes with the pictures
void QtLifecycleShell::LayoutMainWindow() {}      // hit rectangles come with the panels
void QtLifecycleShell::LoadMainWindowImages() {}  // pictures come with the panels
void QtLifecycleShell::InvalidateMainWindow() { window_.update(); }
// Repaints the whole window, as the graph has no widget of its own here; Qt merges several update
// calls into one paint.
void QtLifecycleShell::InvalidateGraph() { window_.update(); }

// QWidget::close sends the close event synchronously, also to a hidden window.
void QtLifecycleShell::CloseMainWindow() { window_.close(); }

void QtLifecycleShell::ShowInformation(const std::string& text, const std::string& caption) {
  // Returns once the user dismisses the box. Its own event loop keeps delivering timers and queued
  // calls meanwhile, so other handlers can run before this returns.
  QMessageBox::information(&window_, QString::fromStdString(caption), QString::fromStdString(text));
}

// Queued, so that a quit asked for before the loop runs ends it at its start.
void QtLifecycleShell::PostQuit(int code) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
                            Qt::QueuedConnection);
}

bool QtLifecycleShell::FloatWindowExists() { return false; }
void QtLifecycleShell::CreateFloatWindow(bool) {}
void QtLifecycleShell::ShowFloatWindow(bool) {}
void QtLifecycleShell::ShowTaskWindow(bool) {}
void QtLifecycleShell::CreateNoticePopup(bool) {}
void QtLifecycleShell::CreateDetailPopup(int) {}
void QtLifecycleShell::FindTaskbarWindows() {}
void QtLifecycleShell::ReserveTaskbarSpace() {}
void QtLifecycleShell::PlaceTaskWindow() {}
void QtLifecycleShell::ReleaseTaskbarSpace() {}
bool QtLifecycleShell::ShowGraphicsTip() { return false; }

void QtLifecycleShell::StartDiscoveryWorker() {
  // The handler is looked up when discovery reports its end, not now, so it may be set after the
  // start; with none set, the report is ignored. The callbacks hold this, so the shell has to live
  // until they have run.
  workers_.StartDiscovery(bodies_.discovery, [this] { if (onDiscoveryDone_) onDiscoveryDone_(); },
                          [this](UiHandoff::Job job) { ui_.Post(std::move(job)); });
}

void QtLifecycleShell::StartBoardAndDiskWorker() { workers_.StartBoardAndDisk(bodies_.boardAndDiskRound); }

void QtLifecycleShell::CleanMemory() {}
bool QtLifecycleShell::IsFullScreenAppActive() { return false; }
bool QtLifecycleShell::FloatWindowVisible() { return false; }
void QtLifecycleShell::RaiseFloatWindowTopmost() {}
void QtLifecycleShell::OnAlarmState(bool) {}
void QtLifecycleShell::SendSensorFeed() {}
void QtLifecycleShell::TaskbarTick() {}

}  // namespace caldera
