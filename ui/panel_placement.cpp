/*
 * Turns one reading of the sensor records into a row of panels. PlacePanels walks the kinds in a
 * fixed order and gives each one that KindPresent accepts the next free slot, so a missing kind
 * leaves no gap. Area answers from that finished placement, while PanelBarValue goes back to the
 * records for its number.
 */
#include "ui/panel_placement.h"

namespace caldera {

using main_window_layout::PanelKind;

namespace {

// Left-to-right order of the panels, for placeholders and real panels alike.
constexpr PanelKind kKindOrder[] = {PanelKind::kCpu, PanelKind::kGraphics, PanelKind::kDisk, PanelKind::kBoard};

}  // namespace

std::optional<PixelRect> PanelPlacement::Area(PanelKind kind) const {
  if (placeholders) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    if (panels[i].kind == kind) return main_window_layout::PanelRect(panels[i].x);
  }
  return std::nullopt;
}

bool KindPresent(const SensorRecords& records, PanelKind kind) {
  switch (kind) {
    case PanelKind::kCpu: return records.flags.cpuValid;
    // With two or more adapters the panel stays even while no GPU reading is valid.
    case PanelKind::kGraphics: return records.flags.gpuValid || records.gpuAdapterCount > 1;
    case PanelKind::kDisk: return records.flags.diskValid;
    case PanelKind::kBoard: return records.flags.boardValid;
  }
  return false;
}

int PanelBarValue(const SensorRecords& records, PanelKind kind) {
  switch (kind) {
    case PanelKind::kCpu: return HottestCore(records);
    case PanelKind::kGraphics: return static_cast<int>(records.gpu.current.get());
    case PanelKind::kDisk: return static_cast<int>(ShownDiskTemperature(records.disks).value_or(0));
    case PanelKind::kBoard: return static_cast<int>(records.board.current.get());
  }
  return 0;
}

PanelPlacement PlacePanels(const SensorRecords& records, bool discoveryDone) {
  PanelPlacement placement;
  // Returning early here leaves rescanButton at its initial rectangle.
  if (!discoveryDone) {
    placement.placeholders = true;
    for (PanelKind kind : kKindOrder) {
      placement.panels[placement.count] = {
          kind, main_window_layout::kPanelFirstX + placement.count * main_window_layout::kPanelStride};
      ++placement.count;
    }
    return placement;
  }
  int x = main_window_layout::kPanelFirstX;
  for (PanelKind kind : kKindOrder) {
    if (!KindPresent(records, kind)) continue;
    placement.panels[placement.count++] = {kind, x};
    // Only a placed panel advances x: with just CPU and disk present, disk sits one stride from
    // the first panel and the button is placed from two strides.
    x += main_window_layout::kPanelStride;
  }
  placement.rescanButton = main_window_layout::RescanButtonAfterPanels(x);
  return placement;
}

}  // namespace caldera
