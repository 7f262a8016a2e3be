// "更多设置" over a real settings file: the history switch is written to
// More/History and reaches the recorder; "清除历史" clears it.
#include <gtest/gtest.h>

#include "app/windows_and_services.h"
#include "config/apply_config.h"
#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "model/user_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/qt_test_app.h"
#include "ui/more_settings_history_qt.h"
#include "ui/more_settings_qt.h"

namespace caldera {
namespace {

// Both kinds of call go into one list, so a single comparison checks their order as well as their
// values. enabled() answers true whatever was set, so the list, not this answer, shows what the
// dialog passed on.
struct SwitchLog final : IHistoryRecorder {
  void Record(const HistoryValues&) override {}
  void SetEnabled(bool on) override { calls.push_back(on ? "on" : "off"); }
  bool enabled() const override { return true; }
  void Clear() override { calls.push_back("clear"); }
  std::vector<std::string> calls;
};

// The page of the tab titled "历史记录".
HistorySettingsTabQt* HistoryTab(MoreSettingsDialogQt& dialog) {
  for (int i = 0; i < dialog.tabs().count(); ++i) {
    // A page of another type makes the cast return null, the same result as a missing tab, so
    // callers check the pointer before using it.
    if (dialog.tabs().tabText(i).toStdString() == kHistoryTabTitle)
      return dynamic_cast<HistorySettingsTabQt*>(dialog.tabs().widget(i));
  }
  return nullptr;
}

TEST(MoreSettingsDialog, HistorySwitchIsStoredAndReachesTheRecorderAndClearClears) {
  caldera::testing::EnsureQtApplication();
  caldera::testing::TempFolder folder;
  const std::string path = folder.File("config/caldera.xml");
  LinuxConfigFiles files;
  ConfigStore store(path, kConfigRootName, files, nullptr);
  Settings settings;
  // No settings file is written beforehand, so the switch state expected below comes from the
  // defaults.
  ApplyConfig(store, RunState{}, settings);
  SettingsWriter writer(store, settings);
  SwitchLog recorder;
  SensorRecords records;

  MoreSettingsDialogQt dialog(settings, writer, records, recorder, Absent::metricsEndpoint, nullptr);
  EXPECT_EQ(dialog.windowTitle().toStdString(), kMoreSettingsTitle);
  HistorySettingsTabQt* tab = HistoryTab(dialog);
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->historySwitch().isChecked()) << "on by default";
  // The file is read straight after the click with no event processing between, so the write must
  // be finished when click() returns.
  tab->historySwitch().click();
  EXPECT_NE(caldera::testing::ReadText(path).find("<History Enabled=\"false\"/>"), std::string::npos)
      << caldera::testing::ReadText(path);
  // Clearing happens while recording is off. The expected list shows that it neither switches
  // recording on nor adds a switch call.
  tab->clearHistory().click();
  tab->historySwitch().click();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"off", "clear", "on"}));
  EXPECT_NE(caldera::testing::ReadText(path).find("<History Enabled=\"true\"/>"), std::string::npos);

  // The second dialog shares the same Settings object, so its switch shows the value the second
  // click left in memory.
  MoreSettingsDialogQt reopened(settings, writer, records, recorder, Absent::metricsEndpoint, nullptr);
  ASSERT_NE(HistoryTab(reopened), nullptr);
  EXPECT_TRUE(HistoryTab(reopened)->historySwitch().isChecked());
}

}  // namespace
}  // namespace caldera
