#pragma once
// What a GuiSession needs besides its settings, for the window tests that
// drive one through its menus: recording services, no sensors, no workers.
#include <QAction>

#include "app/windows_and_services.h"
#include "main/gui_session_qt.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "tests/support/recording_surfaces.h"

namespace caldera::testing {

struct RecordedSessionParts {
  RecordedSessionParts() {
    surfaces.alarm = &serviceSet;
    surfaces.autostart = &serviceSet;
    surfaces.feed = &serviceSet;
  }

  CallLog log;
  RunState run;
  SensorRecords records;
  RecordingServices services{log};
  RecordingServiceSet serviceSet{log};
  NullReaders readers;
  WindowsAndServices surfaces;
};

// The item of the strips' menu with this text, or null.
inline QAction* StripMenuItem(GuiSession& session, const char* text) {
  for (QAction* action : session.stripMenu().actions()) {
    if (action->text() == QString::fromUtf8(text)) return action;
  }
  return nullptr;
}

}  // namespace caldera::testing
