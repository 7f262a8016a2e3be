/*
 * Defines the objects behind AbsentSurfaces, default-constructed and with static storage duration,
 * so a pointer to one holds until the program's static objects are destroyed. Each definition may
 * stand in one source file only; a second one elsewhere would break the link.
 */
#include "app/surfaces.h"

namespace caldera {

AbsentFloatWindow AbsentSurfaces::floatWindow;
AbsentTrayStrip AbsentSurfaces::trayStrip;
AbsentDetailPopup AbsentSurfaces::detailPopup;
AbsentNoticePopup AbsentSurfaces::noticePopup;
AbsentGraphicsTip AbsentSurfaces::graphicsTip;
AbsentSettingsDialog AbsentSurfaces::settingsDialog;
AbsentMoreSettings AbsentSurfaces::moreSettings;
AbsentHistoryWindow AbsentSurfaces::historyWindow;
AbsentSensorWindow AbsentSurfaces::sensorWindow;
AbsentAlarm AbsentSurfaces::alarm;
AbsentMemoryCleaner AbsentSurfaces::memoryCleaner;
AbsentFeedSender AbsentSurfaces::feed;
AbsentHistoryRecorder AbsentSurfaces::history;
AbsentMetrics AbsentSurfaces::metrics;
AbsentMetricsEndpoint AbsentSurfaces::metricsEndpoint;
AbsentAutostart AbsentSurfaces::autostart;
AbsentScreenshot AbsentSurfaces::screenshot;
AbsentUpdater AbsentSurfaces::updater;

}  // namespace caldera
