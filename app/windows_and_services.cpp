/*
 * Gives each static member of Absent its one definition. The default pointers in
 * WindowsAndServices are the addresses of these objects, so a member declared there and left out
 * here fails at link time once its address is taken.
 */
#include "app/windows_and_services.h"

namespace caldera {

AbsentFloatWindow Absent::floatWindow;
AbsentTrayStrip Absent::trayStrip;
AbsentDetailPopup Absent::detailPopup;
AbsentNoticePopup Absent::noticePopup;
AbsentGraphicsTip Absent::graphicsTip;
AbsentSettingsDialog Absent::settingsDialog;
AbsentMoreSettings Absent::moreSettings;
AbsentHistoryWindow Absent::historyWindow;
AbsentSensorWindow Absent::sensorWindow;
AbsentAlarm Absent::alarm;
AbsentMemoryCleaner Absent::memoryCleaner;
AbsentFeedSender Absent::feed;
AbsentHistoryRecorder Absent::history;
AbsentMetrics Absent::metrics;
AbsentMetricsEndpoint Absent::metricsEndpoint;
AbsentAutostart Absent::autostart;
AbsentScreenshot Absent::screenshot;
AbsentUpdater Absent::updater;

}  // namespace caldera
