/*
 * Identifies Super I/O chips on the two configuration port pairs and creates a monitor driver for
 * each accepted one. DetectSuperIO runs up to three probes per pair, going on to the next pair
 * once a probe has added a chip. The first two probes write an entry key, read the chip id, select
 * the monitor's logical device, read its base address twice and write the exit sequence before
 * judging what they read. Accepted chips are appended to the detector that is returned.
 */
#include "sensors/superio/superio_detector.h"

#include <array>
#include <chrono>
#include <thread>

#include "sensors/superio/f718xx.h"
#include "sensors/superio/it87xx.h"
#include "sensors/superio/nct677x.h"
#include "sensors/superio/w836xx.h"

namespace caldera {

enum class ChipFamily { kFintek, kWinbond, kNuvoton };

namespace {

constexpr uint8_t kRegLogicalDevice = 0x07;
constexpr uint8_t kRegChipId = 0x20;
constexpr uint8_t kRegChipRevision = 0x21;
constexpr uint8_t kRegIteVersion = 0x22;
constexpr uint8_t kRegVendorHigh = 0x23;
// Word values sit in two neighbouring registers, high byte first: 0x02 in 0x60 and 0x90 in 0x61
// read as 0x0290.
constexpr uint8_t kRegBaseAddress = 0x60;
constexpr uint8_t kRegGpioAddress = 0x62;
constexpr uint16_t kFintekVendorId = 0x1934;
constexpr uint8_t kIteMonitorLdn = 0x04;
// A device number, written to the data port; kRegLogicalDevice has the same value but is a
// register number.
constexpr uint8_t kIteGpioLdn = 0x07;

// One row of the Winbond/Nuvoton/Fintek chip table: the revision byte
// matches when (revision AND mask) is one of the listed values.
struct ChipRow {
  uint8_t id;
  uint8_t mask;
  std::array<int, 3> revisions;  // -1 = unused
  uint16_t chipId;
  uint8_t ldn;
  ChipFamily family;
};

// An id may have several rows, as 0x05 and 0x09 do; the revision then decides between them.
constexpr std::array kChipTable = {
    ChipRow{0x05, 0xFF, {0x07, -1, -1}, 0x0507, 0x02, ChipFamily::kFintek},
    ChipRow{0x05, 0xFF, {0x41, -1, -1}, 0x0541, 0x04, ChipFamily::kFintek},
    ChipRow{0x06, 0xFF, {0x01, -1, -1}, 0x0601, 0x04, ChipFamily::kFintek},
    ChipRow{0x07, 0xFF, {0x23, -1, -1}, 0x0723, 0x04, ChipFamily::kFintek},
    ChipRow{0x08, 0xFF, {0x14, -1, -1}, 0x0814, 0x04, ChipFamily::kFintek},
    ChipRow{0x09, 0xFF, {0x01, -1, -1}, 0x0901, 0x04, ChipFamily::kFintek},
    ChipRow{0x09, 0xFF, {0x09, -1, -1}, 0x0909, 0x04, ChipFamily::kFintek},
    ChipRow{0x10, 0xFF, {0x05, -1, -1}, 0x1005, 0x04, ChipFamily::kFintek},
    ChipRow{0x52, 0xFF, {0x17, 0x3A, 0x41}, 0x5200, 0x0B, ChipFamily::kWinbond},
    ChipRow{0x82, 0xF0, {0x80, -1, -1}, 0x8280, 0x0B, ChipFamily::kWinbond},
    ChipRow{0x85, 0xFF, {0x41, -1, -1}, 0x8541, 0x0B, ChipFamily::kWinbond},
    ChipRow{0x88, 0xF0, {0x50, 0x60, -1}, 0x8800, 0x0B, ChipFamily::kWinbond},
    ChipRow{0xA0, 0xF0, {0x20, -1, -1}, 0xA020, 0x0B, ChipFamily::kWinbond},
    ChipRow{0xA5, 0xF0, {0x10, -1, -1}, 0xA510, 0x0B, ChipFamily::kWinbond},
    ChipRow{0xB0, 0xF0, {0x70, -1, -1}, 0xB070, 0x0B, ChipFamily::kWinbond},
    ChipRow{0xB3, 0xF0, {0x50, -1, -1}, 0xB350, 0x0B, ChipFamily::kWinbond},
    ChipRow{0xB4, 0xF0, {0x70, -1, -1}, 0xB470, 0x0B, ChipFamily::kNuvoton},
    ChipRow{0xC3, 0xF0, {0x30, -1, -1}, 0xC330, 0x0B, ChipFamily::kNuvoton},
    ChipRow{0xC5, 0xF0, {0x60, -1, -1}, 0xC560, 0x0B, ChipFamily::kNuvoton},
};

constexpr std::array<uint16_t, 9> kIteChips = {0x8705, 0x8712, 0x8716, 0x8718, 0x8720, 0x8721, 0x8726, 0x8728, 0x8772};

const ChipRow* FindChip(uint8_t id, uint8_t revision) {
  for (const auto& row : kChipTable) {
    if (row.id != id) continue;
    for (int r : row.revisions) {
      // Revision 0x62 under mask 0xF0 gives 0x60 and so matches the 0xC5 row, while mask 0xFF
      // demands the exact byte. The r >= 0 test passes over unused slots.
      if (r >= 0 && (revision & row.mask) == r) return &row;
    }
  }
  return nullptr;
}

// A hardware-monitor base must be stable, at least 0x100 and 8-aligned in
// the low 12 bits.
bool ValidBase(uint16_t first, uint16_t second) { return first == second && first >= 0x100 && (first & 0xF007) == 0; }

}  // namespace

// One configuration port pair and the probes run on it.
class SuperIOProbe {
 public:
  // Keeps references to api, options and detector, so all three must outlive the probe. The class
  // stays out of the unnamed namespace because SuperIODetector names caldera::SuperIOProbe as its
  // friend, which is what lets Add reach chips_.
  SuperIOProbe(OlsApi& api, const DetectOptions& options, uint16_t indexPort, SuperIODetector& detector)
      : api_(api), options_(options), index_(indexPort), data_(indexPort + 1), detector_(detector) {}

  bool ProbeWinbondNuvotonFintek();
  bool ProbeIte();
  void ProbeThird();

 private:
  uint8_t ReadConfig(uint8_t reg) {
    api_.WriteIoPortByte(index_, reg);
    return api_.ReadIoPortByte(data_);
  }
  uint16_t ReadConfigWord(uint8_t reg) {
    // C++ leaves open which half is read first; that does no harm, since each ReadConfig call
    // writes its own index before reading.
    return static_cast<uint16_t>(ReadConfig(reg) << 8 | ReadConfig(static_cast<uint8_t>(reg + 1)));
  }
  void SelectDevice(uint8_t ldn) {
    api_.WriteIoPortByte(index_, kRegLogicalDevice);
    api_.WriteIoPortByte(data_, ldn);
  }
  void Settle() {
    if (options_.settle) options_.settle();
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool MonitorInUse(uint16_t base) const {
    // Asks about the eight ports from base to base + 7, which include the monitor's address and
    // data ports at + 5 and + 6.
    return options_.portsInUse && options_.portsInUse(base, static_cast<uint16_t>(base + 7));
  }
  void ExitWinbond() { api_.WriteIoPortByte(index_, 0xAA); }
  void ExitIte() {
    api_.WriteIoPortByte(index_, 0x02);
    api_.WriteIoPortByte(data_, 0x02);
  }
  void Add(uint16_t chipId, uint16_t base, std::string name, std::unique_ptr<ISuperIO> driver) {
    detector_.chips_.push_back({chipId, base, std::move(name), std::move(driver)});
  }

  OlsApi& api_;
  const DetectOptions& options_;
  uint16_t index_, data_;
  SuperIODetector& detector_;
};

// Returns true only when a chip was added. A known chip whose base is rejected or in use also
// gives false, and the caller then goes on to the next probe.
bool SuperIOProbe::ProbeWinbondNuvotonFintek() {
  api_.WriteIoPortByte(index_, 0x87);
  api_.WriteIoPortByte(index_, 0x87);
  const uint8_t id = ReadConfig(kRegChipId);
  const uint8_t revision = ReadConfig(kRegChipRevision);
  const ChipRow* row = FindChip(id, revision);
  if (row == nullptr) {
    // Ids 0x00 and 0xFF are taken as nothing answering, so no exit byte is written for them.
    if (id != 0x00 && id != 0xFF) ExitWinbond();
    return false;
  }

  SelectDevice(row->ldn);
  uint16_t base = ReadConfigWord(kRegBaseAddress);
  Settle();
  const uint16_t verify = ReadConfigWord(kRegBaseAddress);
  const uint16_t vendor = ReadConfigWord(kRegVendorHigh);
  // Leaves configuration mode ahead of the checks, so none of the early returns below can skip it.
  // Every configuration read has to come before this line.
  ExitWinbond();

  if (base != verify) return false;
  // The address port is base + 5, so a reported 0x295 becomes 0x290. This must follow the
  // comparison with verify, which holds the unadjusted value, and it is why ValidBase is given
  // base twice.
  if ((base & 0x07) == 0x05) base &= 0xFFF8;  // some boards report the address port itself
  if (!ValidBase(base, base)) return false;
  if (row->family == ChipFamily::kFintek && vendor != kFintekVendorId) return false;
  if (MonitorInUse(base)) return false;

  switch (row->family) {
    case ChipFamily::kFintek:
      Add(row->chipId, base, "F718XX", std::make_unique<F718XX>(api_, row->chipId, base));
      break;
    case ChipFamily::kWinbond:
      Add(row->chipId, base, "W836XX", std::make_unique<W836XX>(api_, row->chipId, revision, base));
      break;
    case ChipFamily::kNuvoton:
      Add(row->chipId, base, "NCT677X", std::make_unique<NCT677X>(api_, row->chipId, revision, base));
      break;
  }
  return true;
}

bool SuperIOProbe::ProbeIte() {
  if (index_ != 0x2E) return false;
  for (uint8_t key : {0x87, 0x01, 0x55, 0x55}) api_.WriteIoPortByte(index_, key);
  // The id registers 0x20 and 0x21 form one word here: 0x87 and 0x28 give 0x8728.
  const uint16_t chipId = ReadConfigWord(kRegChipId);
  if (std::find(kIteChips.begin(), kIteChips.end(), chipId) == kIteChips.end()) {
    if (chipId != 0x0000 && chipId != 0xFFFF) ExitIte();
    return false;
  }

  SelectDevice(kIteMonitorLdn);
  const uint16_t base = ReadConfigWord(kRegBaseAddress);
  Settle();
  const uint16_t baseVerify = ReadConfigWord(kRegBaseAddress);
  const uint8_t version = ReadConfig(kRegIteVersion) & 0x0F;
  // The GPIO address belongs to another logical device, so the selection has to change before
  // register 0x62 is read.
  SelectDevice(kIteGpioLdn);
  const uint16_t gpio = ReadConfigWord(kRegGpioAddress);
  Settle();
  const uint16_t gpioVerify = ReadConfigWord(kRegGpioAddress);
  ExitIte();

  // Both addresses must be equal across their two reads and pass the range test: 0x290 passes,
  // 0x1290 fails on the top four bits and 0x295 on the low three.
  if (!ValidBase(base, baseVerify) || !ValidBase(gpio, gpioVerify)) return false;
  if (MonitorInUse(base)) return false;
  Add(chipId, base, "IT87XX", std::make_unique<IT87XX>(api_, chipId, base, gpio, version));
  return true;
}

// Adds no chip: it writes 0x55, reads the id word and, if that is neither all zeros nor all ones,
// writes 0xAA.
void SuperIOProbe::ProbeThird() {
  api_.WriteIoPortByte(index_, 0x55);
  const uint16_t word = ReadConfigWord(kRegChipId);
  if (word != 0x0000 && word != 0xFFFF) api_.WriteIoPortByte(index_, 0xAA);
}

SuperIODetector DetectSuperIO(OlsApi& api, const DetectOptions& options) {
  SuperIODetector detector;
  for (uint16_t indexPort : {uint16_t{0x2E}, uint16_t{0x4E}}) {
    // A pair owned by someone else is skipped before anything is written to it.
    if (options.portsInUse && options.portsInUse(indexPort, static_cast<uint16_t>(indexPort + 1))) continue;
    SuperIOProbe probe(api, options, indexPort, detector);
    if (probe.ProbeWinbondNuvotonFintek()) continue;
    if (probe.ProbeIte()) continue;
    probe.ProbeThird();
  }
  return detector;
}

}  // namespace caldera
