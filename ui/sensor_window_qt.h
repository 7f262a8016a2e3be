#pragma once
// The window "全部传感器" as widgets: the four panels' source boxes, a filter
// box and the tree of every reading by chip, sortable by any column; a
// double click on a name renames the reading or the chip. It follows the
// model on the one-second tick while it is shown.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <array>

#include "app/surface_interfaces.h"
#include "model/settings.h"
#include "ui/sensor_window_model.h"

namespace caldera {

class SensorWindowQt final : public QWidget, public ISensorWindowSurface {
 public:
  // settings must outlive the window.
  SensorWindowQt(SensorRecords& records, const Settings& settings, SettingsWriter& writer);

  void Show() override;
  // The session's one-second tick: the extremes are kept while the window is
  // closed, the widgets follow only while it is shown.
  void OnTick();

  // The widgets exist from the first Show on.
  QTreeWidget& tree() { return *tree_; }
  QComboBox& sourceBox(SensorPanel panel) { return *sources_[std::size_t(panel)]; }
  QLineEdit& filter() { return *filter_; }
  SensorWindowModel& model() { return model_; }

 private:
  void BuildLayout(const Settings& settings);
  void Fill();
  void FillSources();
  bool UpdateValuesInPlace(const std::vector<SensorWindowGroup>& groups);
  void Rebuild(const std::vector<SensorWindowGroup>& groups);
  void OnItemChanged(QTreeWidgetItem* item, int column);

  SensorWindowModel model_;
  const Settings& settings_;  // outlives the window
  // Made and laid out at the first showing: most runs never open the
  // window, and a tree, its header and the boxes alone map some 2 MB of
  // widget code. Owned by the window as their parent.
  QLineEdit* filter_ = nullptr;
  std::array<QComboBox*, kSensorPanelCount> sources_{};
  QTreeWidget* tree_ = nullptr;
};

}  // namespace caldera
