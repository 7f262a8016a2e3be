#pragma once
// The motherboard temperature source, chosen once at discovery:
//   1. a Super I/O chip driven by the kernel (nct6775, it87, f71882fg,
//      w83627ehf hwmon devices): its temperatures from sysfs, ports untouched;
//   2. otherwise, when the port device is usable and /proc/ioports shows who
//      owns what, the chip found by port detection, skipping claimed ranges;
//   3. otherwise none.
// Both sources go through the same board rule (BoardRule).
#include <functional>
#include <string>
#include <vector>

#include "sensors/hw/ols_api.h"
#include "sensors/hwmon/hwmon.h"
#include "sensors/superio/io_port_claims.h"
#include "sensors/superio/superio_detector.h"

namespace caldera {

// hwmon device names of the kernel's Super I/O drivers ("nct6798", "it8728",
// "f71882fg", "w83627dhg", ...).
bool IsSuperIOHwmonName(std::string_view name);
// The hwmon devices of Super I/O chips, by hwmon number.
std::vector<HwmonDevice> ScanSuperIOHwmon(const SystemRoot& root);

// The channels of a kernel-driven chip that correspond to the port drivers'
// channels: the inputs labelled SYSTIN, CPUTIN, AUXTIN/AUXTIN0 when the
// driver labels its inputs, else temp1..temp3 (on the IT8728 channel 0, when
// positive, stands for all three). Readings outside 1..125 are 0.
std::vector<float> HwmonBoardChannels(const HwmonDevice& device);

class BoardSensor {
 public:
  struct Inputs {
    OlsApi* api = nullptr;
    bool portsAccessible = false;                                // the port device can be read and written
    std::string portsProblem;                                    // why not ("/dev/port: no such file")
    IoPortClaims claims;                                         // IoPortClaims::Load
    std::function<std::vector<HwmonDevice>()> scanSuperIOHwmon;  // null: none
    DetectOptions detect;                                        // its portsInUse is filled from claims
  };

  // Chooses the source as above; runs port detection at most once.
  static BoardSensor Discover(Inputs inputs);

  // 0 without a source; else BoardRule of the source's channels (200 when
  // no channel is positive).
  int ReadBoardTemperature();

  bool hasSource() const { return kind_ != Kind::kNone; }
  // "superio:NCT677X 0xC560" or "hwmon:nct6798"; empty without a source.
  const std::string& source() const { return source_; }
  // One line per reason a source was not used.
  const std::vector<std::string>& notes() const { return notes_; }
  SuperIODetector& detector() { return detector_; }

 private:
  enum class Kind { kNone, kPorts, kHwmon };
  Kind kind_ = Kind::kNone;
  std::string source_;
  std::string hwmonPath_;
  std::vector<std::string> notes_;
  SuperIODetector detector_;
  std::function<std::vector<HwmonDevice>()> scanSuperIOHwmon_;
};

}  // namespace caldera
