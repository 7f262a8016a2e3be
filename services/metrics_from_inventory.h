#pragma once
// Every reading of the sensor inventory as metrics named and labelled as
// node_exporter's hwmon collector names them, so the two join on
// {chip, sensor}: temperatures, fans, voltages and powers with the kind of
// their chip, the chips' labels and names (beside them the user's names, as
// the sensor window shows them), and which devices sleep. Values
// are what the chips report; a reading without a value (asleep, unreadable)
// is left out, never served as 0.
#include "model/sensor_choices.h"
#include "model/sensor_inventory.h"
#include "services/metrics_snapshot.h"

namespace caldera {

void AppendInventoryMetrics(const SensorInventory& inventory, const SensorChoices& choices, MetricsSnapshot& snapshot);

}  // namespace caldera
