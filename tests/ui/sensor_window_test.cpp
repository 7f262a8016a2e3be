// The window "全部传感器": rows by chip with their extremes since the start,
// the filter, the panels' source boxes and renaming, in the model and in the
// real widgets (off screen); choices and names reach the records and the
// settings file.
#include <QApplication>

#include <gtest/gtest.h>

#include "config/apply_config.h"
#include "config/config_files_linux.h"
#include "config/sensor_settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/qt_test_app.h"
#include "ui/sensor_window_qt.h"

namespace caldera {
namespace {

// Builds one hwmon-style entry. The unit is looked up from the type, so the two cannot disagree,
// and the default empty label stands for a sensor whose driver gives it no name.
InventoryReading Reading(std::string chip, std::string sensor, ReadingType type, std::optional<double> value,
                         std::string label = {}) {
  InventoryReading reading;
  reading.chip = std::move(chip);
  reading.sensor = std::move(sensor);
  reading.type = type;
  reading.value = value;
  reading.label = std::move(label);
  reading.unit = std::string(ReadingTypeUnit(type));
  // The test has to look at reading.chip, because the parameter chip was moved from above. Ids
  // that start with "pci" become k10temp, the others nct6798.
  reading.chipName = reading.chip.starts_with("pci") ? "k10temp" : "nct6798";
  reading.source = "hwmon";
  return reading;
}

// Two chips with five readings, where only the Tctl temperature and the fan speed vary between
// calls. Setting a second Machine with other numbers therefore plays the same computer at a later
// moment.
SensorInventory Machine(double tctl, double fan) {
  SensorInventory inventory;
  inventory.readings = {Reading("pci0000:00_0000:00:18_3", "temp1", ReadingType::kTemp, tctl, "Tctl"),
                        Reading("pci0000:00_0000:00:18_3", "temp3", ReadingType::kTemp, 48.25, "Tccd1"),
                        Reading("platform_nct6775_656", "fan2", ReadingType::kFan, fan, "CPU_FAN"),
                        Reading("platform_nct6775_656", "in0", ReadingType::kIn, 1.224),
                        Reading("platform_nct6775_656", "temp7", ReadingType::kTemp, 34, "SYSTIN")};
  inventory.readings.back().asleep = false;
  return inventory;
}

class SensorWindowTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, not in the order of this list: the
  // folder must exist before the path, and the path, files and settings before the store and
  // writer that use them. Keep that order when adding a member.
  SensorWindowTest()
      : path_(folder_.File("caldera.xml")), store_(path_, kConfigRootName, files_, {}), writer_(store_, settings_) {
    records_.inventory.set(Machine(61.5, 1200));
  }
  std::string File() const { return testing::ReadText(path_); }

  testing::TempFolder folder_;
  std::string path_;
  LinuxConfigFiles files_;
  ConfigStore store_;
  Settings settings_;
  SettingsWriter writer_;
  SensorRecords records_;
};

TEST_F(SensorWindowTest, RowsByChipWithTheirExtremesSinceTheStart) {
  SensorWindowModel model(records_, writer_);
  // The first tick reads the inventory at once; after that every second tick does. The 70.0 set
  // below is therefore missed by one tick and taken by the next.
  EXPECT_TRUE(model.Tick());
  records_.inventory.set(Machine(70.0, 900));
  EXPECT_FALSE(model.Tick());  // every two seconds
  EXPECT_TRUE(model.Tick());
  records_.inventory.set(Machine(65.0, 1000));
  // Refresh reads the inventory without waiting for a tick. Tctl has now been seen at 61.5, 70.0
  // and 65.0, and the fan at 1200, 900 and 1000.
  model.Refresh();
  const auto groups = model.Groups("");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].chipId, "pci0000:00_0000:00:18_3");
  EXPECT_EQ(groups[0].name, "k10temp");
  ASSERT_EQ(groups[0].rows.size(), 2u);
  const SensorWindowRow& tctl = groups[0].rows[0];
  EXPECT_EQ(tctl.name, "Tctl");
  EXPECT_EQ(tctl.current, 65.0);
  EXPECT_EQ(tctl.minimum, 61.5);
  EXPECT_EQ(tctl.maximum, 70.0);
  const SensorWindowRow& fan = groups[1].rows[0];
  EXPECT_EQ(fan.minimum, 900);
  EXPECT_EQ(fan.unit, "RPM");
  // The number of decimals follows the type of reading: one for a temperature, none for a fan,
  // three for a voltage.
  EXPECT_EQ(SensorWindowModel::ValueText(tctl, tctl.current), "65.0");
  EXPECT_EQ(SensorWindowModel::ValueText(fan, fan.current), "1000");
  EXPECT_EQ(SensorWindowModel::ValueText(groups[1].rows[1], 1.224), "1.224");
  // A copy is marked asleep, so the row in groups stays as it was. With no value to print, the
  // asleep flag decides the text.
  SensorWindowRow asleep = tctl;
  asleep.asleep = true;
  EXPECT_EQ(SensorWindowModel::ValueText(asleep, std::nullopt), "休眠");
}

TEST_F(SensorWindowTest, TheFilterKeepsMatchingRowsOrAWholeMatchingChip) {
  SensorWindowModel model(records_, writer_);
  model.Refresh();
  struct Case {
    const char* filter;
    std::vector<std::string> ids;
  };
  // Matching ignores case and outer blanks: "  FAN " finds fan2. "tccd" matches a label and keeps
  // that row alone, while "nct6798" matches the chip's name and keeps its three rows, though none
  // of them contains the text.
  const Case cases[] = {
      {"",
       {"pci0000:00_0000:00:18_3/temp1", "pci0000:00_0000:00:18_3/temp3", "platform_nct6775_656/fan2",
        "platform_nct6775_656/in0", "platform_nct6775_656/temp7"}},
      {"tccd", {"pci0000:00_0000:00:18_3/temp3"}},
      {"  FAN ", {"platform_nct6775_656/fan2"}},
      {"nct6798", {"platform_nct6775_656/fan2", "platform_nct6775_656/in0", "platform_nct6775_656/temp7"}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    std::vector<std::string> ids;
    for (const auto& group : model.Groups(c.filter)) {
      for (const auto& row : group.rows) ids.push_back(row.id);
    }
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(SensorWindowTest, SourcesOfferAutomaticFirstThenOnlyTemperatures) {
  SensorWindowModel model(records_, writer_);
  model.Refresh();
  std::vector<std::string> keys;
  for (const auto& option : model.SourceOptions()) keys.push_back(option.key);
  // Of the five readings three are temperatures; fan2 and in0 are left out. The empty key stands
  // for the automatic choice.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "pci0000:00_0000:00:18_3/temp1", "pci0000:00_0000:00:18_3/temp3",
                                            "platform_nct6775_656/temp7"}));
  EXPECT_EQ(model.SourceOptions()[0].text, "自动");
  // A stored choice whose sensor is gone stays listed: the box shows what applies.
  model.ChooseSource(SensorPanel::kDisk, "nvme_gone/temp1");
  EXPECT_EQ(model.SourceOptions().back().key, "nvme_gone/temp1");
}

TEST_F(SensorWindowTest, ChoicesAndNamesReachTheRecordsAndTheFile) {
  SensorWindowModel model(records_, writer_);
  model.Refresh();
  model.ChooseSource(SensorPanel::kCpu, "pci0000:00_0000:00:18_3/temp3");
  // The outer blanks are dropped before the name is stored, the one inside "核心 1" stays.
  model.RenameReading("pci0000:00_0000:00:18_3/temp3", "  核心 1 ");
  model.RenameChip("platform_nct6775_656", "主板芯片");
  const SensorChoices choices = records_.choices.get();
  EXPECT_EQ(choices.SourceOf(SensorPanel::kCpu), "pci0000:00_0000:00:18_3/temp3");
  // No Refresh comes in between: a new name shows in the groups at once.
  EXPECT_EQ(model.Groups("")[0].rows[1].name, "核心 1");
  EXPECT_EQ(model.Groups("")[1].name, "主板芯片");
  EXPECT_EQ(ReadSensorChoices(writer_).readingNames.at("pci0000:00_0000:00:18_3/temp3"), "核心 1");
  EXPECT_NE(File().find("SourceCpu=\"pci0000:00_0000:00:18_3/temp3\""), std::string::npos) << File();
  // Chip names are stored under an attribute made of "C" and the chip id with each underscore
  // doubled, so platform_nct6775_656 becomes Cplatform__nct6775__656.
  EXPECT_NE(File().find("Cplatform__nct6775__656=\"主板芯片\""), std::string::npos) << File();
  model.RenameChip("platform_nct6775_656", " ");  // blank: the driver's name again
  EXPECT_EQ(model.Groups("")[1].name, "nct6798");
  EXPECT_TRUE(ReadSensorChoices(writer_).chipNames.empty());
}

class SensorWindowQtTest : public SensorWindowTest {
 protected:
  // Qt needs its application object before the first widget. The fixture's constructor runs before
  // the test body, so the windows made there find it.
  SensorWindowQtTest() { testing::EnsureQtApplication(); }
};

QTreeWidgetItem* FindRow(QTreeWidget& tree, const QString& id) {
  // Column 5 holds the id. The search is recursive because readings are children of their chip's
  // item; the result is null when the filter hides the row.
  const auto found = tree.findItems(id, Qt::MatchExactly | Qt::MatchRecursive, 5);
  return found.isEmpty() ? nullptr : found.front();
}

TEST_F(SensorWindowQtTest, TheTreeShowsEveryReadingSortsByValueAndRenamesInPlace) {
  SensorWindowQt window(records_, settings_, writer_);
  window.Show();
  QTreeWidget& tree = window.tree();
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), QString("k10temp"));
  EXPECT_EQ(tree.topLevelItem(0)->text(5), QString("pci0000:00_0000:00:18_3"));
  QTreeWidgetItem* tctl = FindRow(tree, "pci0000:00_0000:00:18_3/temp1");
  ASSERT_NE(tctl, nullptr);
  EXPECT_EQ(tctl->text(1), QString("61.5"));
  EXPECT_EQ(tctl->text(4), QString("°C"));

  // By the current value, numerically: 1.224 V, 34 °C, 1200 RPM.
  tree.sortByColumn(1, Qt::AscendingOrder);
  // Sorting also orders the chips among themselves, so the board is found by its name and not by
  // its position.
  QTreeWidgetItem* board = tree.topLevelItem(1)->text(0) == "nct6798" ? tree.topLevelItem(1) : tree.topLevelItem(0);
  ASSERT_EQ(board->childCount(), 3);
  // Compared as text, "1200" would come before "34"; this order holds only when the numbers
  // themselves are compared.
  EXPECT_EQ(board->child(0)->text(5), QString("platform_nct6775_656/in0"));
  EXPECT_EQ(board->child(1)->text(5), QString("platform_nct6775_656/temp7"));
  EXPECT_EQ(board->child(2)->text(5), QString("platform_nct6775_656/fan2"));

  tctl->setText(0, "插槽");  // what the editor leaves when it closes
  EXPECT_EQ(records_.choices.get().readingNames.at("pci0000:00_0000:00:18_3/temp1"), "插槽");

  window.filter().setText("systin");
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);

  // Live: the next refresh changes the figures where they are.
  window.filter().clear();
  records_.inventory.set(Machine(72.0, 1200));
  // A refresh comes on every second tick, so two ticks contain one whichever of them it falls on.
  window.OnTick();
  window.OnTick();
  // The row is looked up again, because the test does not rely on tctl surviving the two changes
  // of the filter.
  EXPECT_EQ(FindRow(tree, "pci0000:00_0000:00:18_3/temp1")->text(1), QString("72.0"));
  EXPECT_EQ(FindRow(tree, "pci0000:00_0000:00:18_3/temp1")->text(0), QString("插槽"));
}

// Most runs never open the window: until then it holds no widgets (their
// code alone maps about 2 MB), and its ticks still keep the extremes.
TEST_F(SensorWindowQtTest, MakesItsWidgetsOnlyWhenFirstShown) {
  // The application object is shared between tests and other widgets may be alive, so the test
  // compares with a count taken beforehand.
  const qsizetype before = QApplication::allWidgets().size();
  SensorWindowQt window(records_, settings_, writer_);
  records_.inventory.set(Machine(72.0, 1200));
  window.OnTick();
  window.OnTick();
  EXPECT_EQ(QApplication::allWidgets().size(), before + 1);  // the window alone
  // The temperature falls again before the window opens, so 72.0 can only come from the extremes
  // kept while it was closed and not from the current value.
  records_.inventory.set(Machine(50.0, 1200));
  window.OnTick();
  window.OnTick();

  window.Show();
  ASSERT_EQ(window.findChildren<QTreeWidget*>().size(), 1);
  EXPECT_EQ(window.findChildren<QComboBox*>().size(), qsizetype(kSensorPanelCount));
  QTreeWidgetItem* tctl = FindRow(window.tree(), "pci0000:00_0000:00:18_3/temp1");
  ASSERT_NE(tctl, nullptr);
  EXPECT_EQ(tctl->text(3), QString("72.0"));  // the maximum seen while it was closed
}

TEST_F(SensorWindowQtTest, APanelsBoxChoosesItsSource) {
  SensorWindowQt window(records_, settings_, writer_);
  window.Show();
  QComboBox& cpu = window.sourceBox(SensorPanel::kCpu);
  // The automatic entry and the three temperatures.
  ASSERT_EQ(cpu.count(), 4);
  EXPECT_EQ(cpu.itemText(0), QString("自动"));
  EXPECT_EQ(cpu.currentIndex(), 0);
  const int tccd = cpu.findData(QString("pci0000:00_0000:00:18_3/temp3"));
  // findData gives -1 for a missing entry and 0 would be the automatic one, so only a positive
  // index will do.
  ASSERT_GT(tccd, 0);
  cpu.setCurrentIndex(tccd);
  // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test sends
  // the signal itself.
  emit cpu.activated(tccd);
  EXPECT_EQ(records_.choices.get().SourceOf(SensorPanel::kCpu), "pci0000:00_0000:00:18_3/temp3");
  EXPECT_NE(File().find("SourceCpu="), std::string::npos);
  // The choice belongs to one panel; the others stay automatic.
  EXPECT_EQ(window.sourceBox(SensorPanel::kGpu).currentIndex(), 0);
}

}  // namespace
}  // namespace caldera
