/*
 * Implements the window and service interfaces with empty bodies and fixed answers, so that
 * callers can go through a pointer without asking first whether the feature was built. The
 * pointers in WindowsAndServices start at the shared objects in Absent, except mainWindow and
 * messageBox, which start null. A call that would change something is dropped, and later queries
 * answer as before. A pure virtual method added to one of these interfaces must be implemented
 * here as well, or the class becomes abstract and its object in Absent no longer compiles.
 */
#pragma once
// Every window and service the lifecycle and the timers talk to, handed over
// together. A member left alone points at its absent implementation: a window
// that does not exist and a service that does nothing. The composition root
// replaces each one as it is built.
#include <string>

#include "app/service_interfaces.h"
#include "app/surface_interfaces.h"
#include "model/user_message.h"

namespace caldera {

// Create and Show leave no trace: after Create(true), Exists and Visible still answer false, so a
// caller must not wait for either to turn true.
class AbsentFloatWindow final : public IFloatWindowSurface {
 public:
  bool Exists() override { return false; }
  void Create(bool) override {}
  bool Visible() override { return false; }
  void Show(bool) override {}
  void RaiseTopmost() override {}
  void ApplySettings() override {}
  bool FullScreenAppActive() override { return false; }
  void SetDockSide(int) override {}
  void Reclamp() override {}
};

// Exists gives the same answer as a real strip on a desktop without a tray host, so callers need
// no separate case for it.
class AbsentTrayStrip final : public ITrayStripSurface {
 public:
  bool Exists() override { return false; }
  void Show(bool) override {}
};

class AbsentDetailPopup final : public IDetailPopupSurface {
 public:
  void Create(int) override {}
  void ShowBeside(const DesktopRect&, const DesktopRect&) override {}
  void Hide() override {}
};

class AbsentNoticePopup final : public INoticePopupSurface {
 public:
  void Create(bool) override {}
  void Show(bool) override {}
};

class AbsentGraphicsTip final : public IGraphicsTipSurface {
 public:
  // False tells the caller at once that no tip is on screen, so there is no closing to wait for.
  bool ShowModal() override { return false; }
};

class AbsentSettingsDialog final : public ISettingsDialogSurface {
 public:
  // Returns at once, which to the caller looks like a dialog closed without any change to the
  // settings.
  void ShowModal() override {}
};

class AbsentMoreSettings final : public IMoreSettingsSurface {
 public:
  void ShowModal() override {}
};

class AbsentHistoryWindow final : public IHistoryWindowSurface {
 public:
  void Show() override {}
};

class AbsentSensorWindow final : public ISensorWindowSurface {
 public:
  void Show() override {}
};

// Keeps no alarm state, so Reset has nothing to undo.
class AbsentAlarm final : public IAlarmService {
 public:
  void OnAlarmState(bool) override {}
  void Reset() override {}
  void Audition(const std::string&) override {}
};

class AbsentMemoryCleaner final : public IMemoryCleaner {
 public:
  void CleanMemory() override {}
};

class AbsentFeedSender final : public IFeedSender {
 public:
  void SendSensorFeed() override {}
};

class AbsentHistoryRecorder final : public IHistoryRecorder {
 public:
  void Record(const HistoryValues&) override {}
  void SetEnabled(bool) override {}
  // Stays false even after SetEnabled(true); a caller that shows the switch must read it back here
  // rather than assume its request was taken.
  bool enabled() const override { return false; }
  void Clear() override {}
};

class AbsentMetrics final : public IMetricsPublisher {
 public:
  void OnReadingsTick(bool) override {}
};

class AbsentMetricsEndpoint final : public IMetricsEndpointControl {
 public:
  // A value-initialised choice each time; Choose does not alter it.
  MetricsEndpointChoice Choice() const override { return {}; }
  // The text is not examined: even a well-formed address gets this answer.
  ListenAddressKind KindOf(const std::string&) const override { return ListenAddressKind::kNotAnAddress; }
  bool Choose(const MetricsEndpointChoice&) override { return false; }
};

class AbsentAutostart final : public IAutostartService {
 public:
  bool IsRegistered() override { return false; }
  // Nothing is registered, and IsRegistered goes on answering false after SetRegistered(true).
  bool SetRegistered(bool) override { return false; }
};

class AbsentScreenshot final : public IScreenshotService {
 public:
  void CaptureMainWindow() override {}
};

class AbsentUpdater final : public IUpdaterService {
 public:
  void CheckForUpdate() override {}
};

// The absent implementations are stateless; one shared instance of each.
struct Absent {
  // Not const, because the pointers in WindowsAndServices are to non-const interfaces.
  static AbsentFloatWindow floatWindow;
  static AbsentTrayStrip trayStrip;
  static AbsentDetailPopup detailPopup;
  static AbsentNoticePopup noticePopup;
  static AbsentGraphicsTip graphicsTip;
  static AbsentSettingsDialog settingsDialog;
  static AbsentMoreSettings moreSettings;
  static AbsentHistoryWindow historyWindow;
  static AbsentSensorWindow sensorWindow;
  static AbsentAlarm alarm;
  static AbsentMemoryCleaner memoryCleaner;
  static AbsentFeedSender feed;
  static AbsentHistoryRecorder history;
  static AbsentMetrics metrics;
  static AbsentMetricsEndpoint metricsEndpoint;
  static AbsentAutostart autostart;
  static AbsentScreenshot screenshot;
  static AbsentUpdater updater;
};

// Holds plain pointers and owns none of the targets: whoever replaces one must keep the new object
// alive while it can be called. A copy of the struct copies the pointers, so a replacement made
// later in the original does not reach it.
struct WindowsAndServices {
  // Has no absent implementation to fall back on, so it must be set before anything calls through
  // it.
  IMainWindowSurface* mainWindow = nullptr;  // always built
  IMessageBox* messageBox = nullptr;         // always built
  IFloatWindowSurface* floatWindow = &Absent::floatWindow;
  ITrayStripSurface* trayStrip = &Absent::trayStrip;
  IDetailPopupSurface* detailPopup = &Absent::detailPopup;
  INoticePopupSurface* noticePopup = &Absent::noticePopup;
  IGraphicsTipSurface* graphicsTip = &Absent::graphicsTip;
  ISettingsDialogSurface* settingsDialog = &Absent::settingsDialog;
  IMoreSettingsSurface* moreSettings = &Absent::moreSettings;
  IHistoryWindowSurface* historyWindow = &Absent::historyWindow;
  ISensorWindowSurface* sensorWindow = &Absent::sensorWindow;
  IAlarmService* alarm = &Absent::alarm;
  IMemoryCleaner* memoryCleaner = &Absent::memoryCleaner;
  IFeedSender* feed = &Absent::feed;
  IHistoryRecorder* history = &Absent::history;
  IMetricsPublisher* metrics = &Absent::metrics;
  IMetricsEndpointControl* metricsEndpoint = &Absent::metricsEndpoint;
  IAutostartService* autostart = &Absent::autostart;
  IScreenshotService* screenshot = &Absent::screenshot;
  IUpdaterService* updater = &Absent::updater;
};

}  // namespace caldera
