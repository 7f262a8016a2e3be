#pragma once
// The hwmon part of the inventory: every temp, fan, in, power and curr input
// of every hwmon chip, with its label and limits, under the chip's stable
// name. A chip whose device (or a parent of it) is runtime-suspended is
// listed from its folder alone, never read.
#include <map>
#include <string>
#include <vector>

#include "model/sensor_inventory.h"
#include "sensors/hwmon/hwmon.h"
#include "sensors/system_root.h"

namespace caldera {

// The temperatures of the drive sensors that ask the drive itself
// (drivetemp), by the hwmon folder's real path, as the disk reader took them
// under its own pacing; a drive sensor missing here is left unread.
using DriveSensorValues = std::map<std::string, std::vector<HwmonTemperature>>;

// hwmon drivers whose inputs send a request to the drive they belong to.
bool AsksTheDrive(std::string_view hwmonName);

std::vector<InventoryReading> ReadHwmonInventory(const SystemRoot& root, const DriveSensorValues& driveSensors);

}  // namespace caldera
