#pragma once
// Which of the report's kinds ("cpu", "gpu", "disk", "board") an inventory
// reading belongs to, by its chip's driver or source; "sensor" for the rest.
#include <string_view>

#include "model/sensor_inventory.h"

namespace caldera {

std::string_view InventoryKind(const InventoryReading& reading);

}  // namespace caldera
