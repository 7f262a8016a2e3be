#include "main/gui_session_qt.h"

#include <QApplication>

namespace caldera {
namespace {

Surfaces WithMainWindow(Surfaces surfaces, IMainWindowSurface& window, IMessageBox& box) {
  surfaces.mainWindow = &window;
  if (surfaces.messageBox == nullptr) surfaces.messageBox = &box;
  return surfaces;
}

}  // namespace

GuiSession::GuiSession(RunState& run, Settings& settings, SensorRecords& records, ILifecycleServices& services,
                       ISensorReaders& readers, WorkerBodies bodies, Surfaces surfaces)
    : workers_(run, std::move(bodies), [this](UiHandoff::Job job) { ui_.Post(std::move(job)); }),
      window_([this] { return lifecycle_.OnClose(); }),
      messageBox_(ui_),
      surfaces_(WithMainWindow(surfaces, window_, messageBox_)),
      timers_([this](int id) { scheduler_.OnTimer(id); }),
      scheduler_(records, run, settings, readers, surfaces_, timers_),
      lifecycle_(run, settings, records, scheduler_, surfaces_, services, workers_, loop_) {
  dispatcher_.Register(UM_ACTIVATE_INSTANCE, [this](const ChannelMessage&) { return lifecycle_.OnActivateInstance(); });
  // The program lives on while its windows are hidden; only the lifecycle ends it.
  QApplication::setQuitOnLastWindowClosed(false);
}

// The threads go first: they read the records and call into the window.
GuiSession::~GuiSession() { workers_.StopAndJoin(); }

void GuiSession::Start() {
  lifecycle_.OnCreate();
  lifecycle_.ShowInitially();
}

int GuiSession::Run() {
  const int code = QApplication::exec();
  workers_.StopAndJoin();
  return code;
}

}  // namespace caldera
