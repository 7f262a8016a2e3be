/*
 * Decides a reading's kind in steps: an exact chipName match in the table comes first, then the
 * source or the Super I/O name check gives "board", and what is left is "sensor". The returned
 * views point at string literals.
 */
#include "sensors/inventory/inventory_kind.h"

#include "sensors/superio/board_sensor.h"

namespace caldera {
namespace {

struct KindOfChip {
  std::string_view chipName, kind;
};
constexpr KindOfChip kKinds[] = {
    {"coretemp", "cpu"}, {"k10temp", "cpu"},    {"zenpower", "cpu"}, {"msr", "cpu"},
    {"amdgpu", "gpu"},   {"radeon", "gpu"},     {"nouveau", "gpu"},  {"nvml", "gpu"},
    {"nvme", "disk"},    {"drivetemp", "disk"}, {"smart", "disk"},   {"nvme-log", "disk"},
};

}  // namespace

std::string_view InventoryKind(const InventoryReading& reading) {
  for (const auto& entry : kKinds) {
    if (entry.chipName == reading.chipName) return entry.kind;
  }
  if (reading.source == "superio" || IsSuperIOHwmonName(reading.chipName)) return "board";
  return "sensor";
}

}  // namespace caldera
