#pragma once
// The alarm tab of "更多设置": a warning limit per kind (following
// "MostTemp" while its box is ticked), the hold time and clear margin with
// the recommended values a click away, the desktop notice and the command,
// and the inventory's fans to mark for the "fan stopped" alarm (a list of
// check boxes, "StopFans", or the text "NoFans" on a machine without fans).
// A field is taken when it is left (or Return pressed, or the window closed);
// a value out of range is refused with its range shown and the stored value
// comes back. The widgets are named after their keys (for tests).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "config/settings_writer.h"
#include "model/alarm_options.h"
#include "model/sensor_records.h"

namespace caldera {

class AlarmSettingsTabQt final : public QWidget {
 public:
  AlarmSettingsTabQt(const Settings& settings, SettingsWriter& writer, const SensorRecords& records, QWidget* parent);

  // Shows the stored values ("MostTemp" in a following kind's field) and
  // the fans of the inventory as it is now.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* MakeLimits();
  QWidget* MakeTiming();
  QWidget* MakeActions();
  QWidget* MakeFans();
  void RefreshFans();
  void FanToggled(QListWidgetItem* item);
  QLineEdit* MakeNumberField(const AlarmNumberOption& option, const QString& label, QWidget* parent);
  void TakeNumber(QLineEdit& field, const AlarmNumberOption& option, const QString& label);
  void TakeCommand();
  void FollowToggled(AlarmKind kind, bool follow);
  void ShowRefusal(const std::string& text);
  void TakePendingEdits();

  const Settings& settings_;
  SettingsWriter& writer_;
  const SensorRecords& records_;
  std::array<QLineEdit*, kAlarmKindCount> limitFields_{};
  std::array<QCheckBox*, kAlarmKindCount> followBoxes_{};
  QLineEdit* holdField_ = nullptr;
  QLineEdit* marginField_ = nullptr;
  QCheckBox* notifyBox_ = nullptr;
  QLineEdit* commandField_ = nullptr;
  QListWidget* fans_ = nullptr;
  QLabel* noFans_ = nullptr;
  QLabel* refusal_ = nullptr;
  std::vector<std::function<void()>> pending_;  // takes a field's edit not yet taken
};

}  // namespace caldera
