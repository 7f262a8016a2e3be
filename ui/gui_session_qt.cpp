#include "ui/gui_session_qt.h"

#include <QApplication>

namespace caldera {

GuiSession::GuiSession(RunState& run, Settings& settings, SensorRecords& records, ILifecycleServices& services,
                       ISensorReaders& readers, WorkerBodies bodies)
    : workers_(run),
      window_([this] { return lifecycle_.OnClose(); }),
      shell_(window_, workers_, std::move(bodies)),
      timers_([this](int id) { scheduler_.OnTimer(id); }),
      scheduler_(records, run, settings, readers, shell_, timers_),
      lifecycle_(run, settings, records, scheduler_, shell_, services) {
  shell_.SetDiscoveryDoneHandler([this] { lifecycle_.StartSampling(); });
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
