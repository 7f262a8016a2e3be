#pragma once
// Finds the board's Super I/O chip behind the configuration port pairs
// (0x2E, 0x2F) and (0x4E, 0x4F) and creates the driver of its hardware
// monitor. Detection runs once per run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sensors/hw/ols_api.h"
#include "sensors/superio/isuperio.h"

namespace caldera {

struct SuperIOChip {
  uint16_t chipId = 0;
  uint16_t base = 0;       // hardware-monitor base address
  std::string driverName;  // "F718XX", "IT87XX", "W836XX", "NCT677X"
  std::unique_ptr<ISuperIO> driver;
};

class SuperIODetector {
 public:
  // Chips found, in detection order; only the first is read.
  std::vector<SuperIOChip>& chips() { return chips_; }
  const std::vector<SuperIOChip>& chips() const { return chips_; }
  bool empty() const { return chips_.empty(); }

 private:
  friend class SuperIOProbe;
  std::vector<SuperIOChip> chips_;
};

struct DetectOptions {
  // True when someone else owns ports [first, last]; such a configuration
  // pair is skipped and such a monitor range is left alone. Null: no owner.
  std::function<bool(uint16_t first, uint16_t last)> portsInUse;
  // Waits between the two reads of an address; null: 1 ms.
  std::function<void()> settle;
};

// Runs the Winbond/Nuvoton/Fintek probe, the ITE probe (0x2E only) and the
// third probe on each port pair. The api must outlive the detector.
SuperIODetector DetectSuperIO(OlsApi& api, const DetectOptions& options = {});

}  // namespace caldera
