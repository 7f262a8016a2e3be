#pragma once
// "更多设置": a tab per feature that keeps its settings in the settings
// file's More element. The tab "历史记录" holds the history's switch and
// "清除历史". Every change goes through the run's settings writer.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "app/service_interfaces.h"
#include "app/surface_interfaces.h"
#include "config/settings_writer.h"

namespace caldera {

class MoreSettingsDialogQt final : public QDialog {
 public:
  MoreSettingsDialogQt(SettingsWriter& writer, IHistoryRecorder& history, QWidget* owner);

  QCheckBox& historySwitch() { return *historySwitch_; }
  QPushButton& clearHistory() { return *clearHistory_; }

 private:
  QWidget* HistoryTab();

  SettingsWriter& writer_;
  IHistoryRecorder& history_;
  QCheckBox* historySwitch_ = nullptr;
  QPushButton* clearHistory_ = nullptr;
};

class MoreSettingsOpenerQt final : public IMoreSettingsSurface {
 public:
  // history: where the recorder is found when the window opens (the
  // session's surfaces, set after the opener is made).
  MoreSettingsOpenerQt(SettingsWriter& writer, IHistoryRecorder* const& history, QWidget& mainWindow)
      : writer_(writer), history_(history), mainWindow_(mainWindow) {}

  void ShowModal() override;
  // While it runs, the open window, else null (for tests).
  MoreSettingsDialogQt* current() const { return current_; }

 private:
  SettingsWriter& writer_;
  IHistoryRecorder* const& history_;
  QWidget& mainWindow_;
  MoreSettingsDialogQt* current_ = nullptr;
};

}  // namespace caldera
