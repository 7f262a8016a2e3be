#pragma once
// The window "更多设置": a tab per feature beyond the settings dialog, built
// from the table of more_settings_tabs_qt.h, in the look of the settings
// dialog (white, the desktop's 12-pixel UI font). Every change is written
// through at once; closing it undoes nothing. MoreSettingsOpenerQt is the
// surface that runs it modally.
#include <QDialog>
#include <QTabWidget>

#include "app/service_interfaces.h"
#include "app/surface_interfaces.h"
#include "config/settings_writer.h"
#include "model/sensor_records.h"

namespace caldera {

class MoreSettingsDialogQt final : public QDialog {
 public:
  MoreSettingsDialogQt(const Settings& settings, SettingsWriter& writer, const SensorRecords& records,
                       IHistoryRecorder& history, IMetricsEndpointControl& metrics, QWidget* owner);

  QTabWidget& tabs() { return *tabs_; }

 private:
  QTabWidget* tabs_;
};

class MoreSettingsOpenerQt final : public IMoreSettingsSurface {
 public:
  // history, metrics: where the recorder and the endpoint are found when the
  // window opens (the session's surfaces, set after the opener is made).
  MoreSettingsOpenerQt(const Settings& settings, SettingsWriter& writer, const SensorRecords& records,
                       IHistoryRecorder* const& history, IMetricsEndpointControl* const& metrics, QWidget& mainWindow);

  void ShowModal() override;
  // While it runs, the open window, else null (for tests).
  MoreSettingsDialogQt* current() const { return current_; }

 private:
  const Settings& settings_;
  SettingsWriter& writer_;
  const SensorRecords& records_;
  IHistoryRecorder* const& history_;
  IMetricsEndpointControl* const& metrics_;
  QWidget& mainWindow_;
  MoreSettingsDialogQt* current_ = nullptr;
};

}  // namespace caldera
