#include "sensors/superio/board_sensor_linux.h"

#include "sensors/hw/ols_api_linux.h"

namespace caldera {

std::vector<HwmonDevice> ScanSuperIOHwmon(const SystemRoot& root) {
  std::vector<HwmonDevice> found;
  // Only the chips' own inputs are read: reading another device's input can
  // wake a suspended graphics card or disk.
  for (auto& device : ListHwmon(root)) {
    if (!IsSuperIOHwmonName(device.name)) continue;
    ReadHwmonTemperatures(device);
    found.push_back(std::move(device));
  }
  return found;
}

BoardSensor DiscoverBoardSensor(OlsApi* api, const SystemRoot& root) {
  BoardSensor::Inputs inputs;
  inputs.api = api;
  const std::string problem = LinuxOlsApi::AccessProblem(root.Path("/dev/port"), true);
  inputs.portsAccessible = problem.empty();
  if (!problem.empty()) inputs.portsProblem = "/dev/port not accessible (" + problem + ")";
  inputs.claims = IoPortClaims::Load(root);
  inputs.scanSuperIOHwmon = [root] { return ScanSuperIOHwmon(root); };
  return BoardSensor::Discover(std::move(inputs));
}

}  // namespace caldera
