#pragma once
// The tab "历史记录" of "更多设置": the history's switch (More/History
// Enabled, on by default; off keeps no file) and "清除历史".
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/service_interfaces.h"
#include "config/settings_writer.h"

namespace caldera {

class HistorySettingsTabQt final : public QWidget {
 public:
  HistorySettingsTabQt(SettingsWriter& writer, IHistoryRecorder& history, QWidget* parent);

  QCheckBox& historySwitch() { return *switch_; }
  QPushButton& clearHistory() { return *clear_; }

 private:
  SettingsWriter& writer_;
  IHistoryRecorder& history_;
  QCheckBox* switch_;
  QPushButton* clear_;
  QLabel* cleared_;
};

}  // namespace caldera
