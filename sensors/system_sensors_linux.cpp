/*
 * Routes each reader call to the back end that owns it, all of them built on one root. IdentifyCpu
 * creates the CPU reader and DetectBoardChip the board sensor; before that, CPU calls leave values
 * alone or report 0, and the board reads 0. InitHardwareAccess belongs before IdentifyCpu, which
 * takes the driver's readiness once while building the reader. Board access is serialised by one
 * mutex, and ReadInventory merges what the back ends found into one list.
 */
#include "sensors/system_sensors_linux.h"

#include <chrono>

#include "sensors/cpu/tjmax.h"
#include "sensors/identity/board_name.h"
#include "sensors/identity/processor_name.h"
#include "sensors/identity/thermal_zone.h"
#include "sensors/inventory/hwmon_inventory.h"
#include "sensors/inventory/source_inventory.h"
#include "sensors/superio/board_sensor_linux.h"
#include "sensors/system_file.h"
#include "sensors/usage/memory_status.h"

namespace caldera {

// Members are initialised in declaration order, so root_ and showMessage_ are ready for those
// built from them. hardware_ receives the address of api_, which is declared earlier and therefore
// destroyed later.
SystemSensors::SystemSensors(SystemRoot root, const SensorRecords& records, ShowUserMessage showMessage)
    : root_(std::move(root)),
      records_(records),
      showMessage_(std::move(showMessage)),
      api_(root_),
      hardware_(&api_, showMessage_),
      gpu_(root_),
      disks_(SmartReader::ForSystem(root_)),
      usage_(root_) {}

int32_t SystemSensors::InitHardwareAccess() { return hardware_.InitHardwareAccess(); }
void SystemSensors::ShutdownHardwareAccess() { hardware_.ShutdownHardwareAccess(); }

float SystemSensors::CoreTjMax(int core) const {
  // An index outside the core records gets 100: with four records, both -1 and 4 do.
  if (core < 0 || std::size_t(core) >= records_.cores.size()) return 100.0f;
  return records_.cores[std::size_t(core)]->tjmax;
}

void SystemSensors::ReadCpuTemperature(int coreIndex, double& value) {
  if (cpu_) cpu_->ReadCpuTemperature(coreIndex, value);
}

void SystemSensors::SampleCoreTemperatures(int coreCount, const std::function<void(int, double)>& perCore) {
  if (cpu_) {
    cpu_->SampleCoreTemperatures(coreCount, perCore);
    return;
  }
  // Without a CPU reader, perCore still runs once per core, with 0.
  for (int i = 0; i < coreCount; ++i) perCore(i, 0.0);
}

MemoryStatus SystemSensors::ReadMemoryStatus() {
  // A failed read leaves the previous status in place, as a reader that
  // could not read leaves its output unchanged.
  caldera::ReadMemoryStatus(root_, lastMemory_);
  return lastMemory_;
}

CpuIdentity SystemSensors::IdentifyCpu() {
  CpuIdentity cpu = IdentifyCpuOf(root_);
  auto sources = SystemCpuSources(root_, &api_, hardware_.driverReady(), cpu);
  // The lambda looks the record up at call time, so a tjmax stored after this point is still seen.
  // It holds this, which outlives the reader because cpu_ is a member.
  sources.tjmax = [this](int core) { return CoreTjMax(core); };
  sources.showMessage = showMessage_;
  // A repeated call destroys the former reader, so pointers obtained from cpuReader() before it
  // become invalid.
  cpu_ = std::make_unique<CpuTemperatureReader>(std::move(sources));
  return cpu;
}

std::string SystemSensors::ReadProcessorName(int& coreCount) { return caldera::ReadProcessorName(root_, coreCount); }

float SystemSensors::GetTjMax(const CpuIdentity& cpu, int coreCount) {
  return caldera::GetTjMax(cpu.family, cpu.model, cpu.stepping, coreCount, api_);
}

bool SystemSensors::ReadDiskTemperatures(DiskTable& disks) {
  int lastRaw = 0;
  return disks_->ReadDiskTemperatures(disks, lastRaw);
}

std::vector<DiskFallbackReading> SystemSensors::ReadDiskTemperatureFallback() {
  std::vector<DiskFallbackReading> readings;
  for (const auto& reading : disks_->ReadDiskTemperatureHwmon()) {
    // The count is relative to the epoch of pacedReadAt's own clock, so compare it only with times
    // from that clock.
    const auto since = reading.pacedReadAt.time_since_epoch();
    readings.push_back(
        {reading.celsius, reading.spared, std::chrono::duration_cast<std::chrono::milliseconds>(since).count()});
  }
  return readings;
}

bool SystemSensors::DetectBoardChip() {
  std::lock_guard lock(boardMutex_);
  // Discovery runs under the lock, so board reads wait until it ends. The argument is evaluated
  // first, so an earlier sensor exists until the new one has been found.
  board_.emplace(DiscoverBoardSensor(&api_, root_));
  return board_->hasSource();
}

void SystemSensors::WithBoard(const std::function<void(BoardSensor*)>& use) {
  // The mutex is not recursive: use must not call back into WithBoard, DetectBoardChip or
  // ReadBoardTemperature, and should not keep the pointer after it returns.
  std::lock_guard lock(boardMutex_);
  use(board_ ? &*board_ : nullptr);
}

double SystemSensors::ReadBoardTemperature() {
  std::lock_guard lock(boardMutex_);
  return board_ ? board_->ReadBoardTemperature() : 0;
}

void SystemSensors::ReadTemperatureProbe(double& celsius) {
  int t = 0;
  // Only a successful reading above 0 is stored; otherwise the caller's value stays.
  if (caldera::ReadTemperatureProbe(root_, t) && t > 0) celsius = t;
}

void SystemSensors::ReadAcpiThermalZone(double& celsius) {
  int t = 0;
  if (caldera::ReadAcpiThermalZone(root_, t) && t > 0) celsius = t;
}

std::string SystemSensors::ReadBoardName() {
  std::string text;
  caldera::ReadBoardName(root_, text);
  return text;
}

namespace {

// The drive's serial: IDENTIFY's for ATA, the controller's sysfs attribute for NVMe.
std::string DiskSerial(const SystemRoot& root, const DiskSmartEntry& entry) {
  if (entry.probe.identity && !entry.probe.identity->serial.empty()) return entry.probe.identity->serial;
  return ReadSysfsAttribute(root.Path("/sys/block/" + entry.disk.name + "/device/serial")).value_or("");
}

}  // namespace

void SystemSensors::AppendSmartTemperatures(std::vector<InventoryReading>& out) {
  for (const auto& entry : disks_->disks()) {
    if (const auto disk = SmartTemperatureOf(entry, DiskSerial(root_, entry))) AppendSmartInventory(out, *disk);
  }
}

void SystemSensors::AppendMsrTemperatures(std::vector<InventoryReading>& out) {
  if (!cpu_) return;
  const auto& cores = cpu_->cores();
  cpu_->SampleCoreSources(int(cores.size()), [&](int core, double value, const std::string& source) {
    // Cores whose value came from another source are left out. The index into cores relies on the
    // count passed above being that list's size.
    if (source == "msr") AppendMsrInventory(out, cores[std::size_t(core)].firstCpu, core, value);
  });
}

SensorInventory SystemSensors::ReadInventory() {
  SensorInventory inventory;
  auto& out = inventory.readings;
  // This assignment replaces the whole list, so it has to precede the steps that append to it.
  out = ReadHwmonInventory(root_, disks_->ReadDriveSensorsForInventory());
  AppendSmartTemperatures(out);
  AppendNvmlInventory(out, gpu_.nvidia().ReadAll());
  AppendMsrTemperatures(out);
  WithBoard([&out](BoardSensor* board) {
    // The detector test guards front(), which needs at least one chip; only the first chip is
    // listed.
    if (board == nullptr || !board->source().starts_with("superio:") || board->detector().empty()) return;
    AppendSuperIOInventory(out, board->detector().chips().front());
  });
  return inventory;
}

}  // namespace caldera
