/*
 * Decides from the sensor records which panels stand in the row and closes the gaps of the absent
 * ones.
 */
#include "ui/main_window_placement.h"

namespace caldera {

namespace layout = main_window_layout;

bool PanelShown(const SensorRecords& records, layout::PanelKind kind) {
  const SensorFlags& flags = records.flags;
  switch (kind) {
    case layout::PanelKind::kCpu: return flags.cpuValid.get();
    case layout::PanelKind::kGraphics: return flags.gpuValid.get() || records.gpuAdapterCount.get() > 1;
    case layout::PanelKind::kDisk: return flags.diskValid.get();
    case layout::PanelKind::kBoard: return flags.boardValid.get();
  }
  return false;
}

MainWindowMovingAreas PlaceMovingAreas(const SensorRecords& records, bool discoveryDone) {
  MainWindowMovingAreas areas;
  // Before discovery the panels stay empty and the rescan button keeps its initial place.
  if (!discoveryDone) return areas;
  int x = layout::kPanelFirstX;
  for (int i = 0; i < layout::kPanelKindCount; ++i) {
    // A skipped kind does not advance x. With only processor and disk shown, they stand at 5 and
    // 140, and the rescan button, placed from 275, spans 285 to 326.
    if (!PanelShown(records, static_cast<layout::PanelKind>(i))) continue;
    areas.panelX[i] = x;
    areas.panels[i] = layout::PanelRect(x);
    x += layout::kPanelStride;
  }
  areas.rescanButton = layout::RescanButtonAfterPanels(x);
  return areas;
}

}  // namespace caldera
