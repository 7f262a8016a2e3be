#pragma once
// Every sensor back end of the running system (or of a recorded tree below a
// root), composed into the two reader interfaces the timers, discovery, the
// board-and-disk loop and the rescan call. One instance for the whole run.
#include <memory>
#include <mutex>
#include <optional>

#include "model/sensor_records.h"
#include "model/user_message.h"
#include "sensors/cpu/cpu_temperature_reader.h"
#include "sensors/discovery/discovery_sources.h"
#include "sensors/disk/smart_reader.h"
#include "sensors/gpu/gpu_sensors.h"
#include "sensors/hw/hardware_access.h"
#include "sensors/hw/ols_api_linux.h"
#include "sensors/sensor_readers.h"
#include "sensors/superio/board_sensor.h"
#include "sensors/system_root.h"
#include "sensors/usage/cpu_usage.h"

namespace caldera {

class SystemSensors final : public ISensorReaders, public IDiscoverySources {
 public:
  // records: the core list gives each core's TjMax to the CPU reader.
  // showMessage may be called from a worker thread.
  SystemSensors(SystemRoot root, const SensorRecords& records, ShowUserMessage showMessage);

  // Hardware access for the register readers; nonzero = ready.
  int32_t InitHardwareAccess();
  void ShutdownHardwareAccess();
  GpuSensors& gpu() { return gpu_; }

  // The parts themselves, for the `--sensors` report's detail.
  const SystemRoot& root() const { return root_; }
  LinuxOlsApi& api() { return api_; }
  SmartReader& disks() { return *disks_; }
  // The CPU reader IdentifyCpu created; null before.
  CpuTemperatureReader* cpuReader() { return cpu_.get(); }
  // Calls use with the board source DetectBoardChip chose (null before),
  // under the board lock.
  void WithBoard(const std::function<void(BoardSensor*)>& use);

  // ISensorReaders (UI thread, and discovery before the timers start).
  void ReadCpuTemperature(int coreIndex, double& value) override;
  void SampleCoreTemperatures(int coreCount, const std::function<void(int, double)>& perCore) override;
  void ReadAdlTemperature(double& celsius) override { gpu_.ReadAdlTemperature(celsius); }
  void ReadNvidiaTemperature(int& current, int& minimum, int& maximum) override {
    gpu_.ReadNvidiaTemperature(current, minimum, maximum);
  }
  int GetCpuUsage() override { return usage_.GetUsage(); }
  MemoryStatus ReadMemoryStatus() override;

  // IDiscoverySources (worker threads).
  CpuIdentity IdentifyCpu() override;
  std::string ReadProcessorName(int& coreCount) override;
  float GetTjMax(const CpuIdentity& cpu, int coreCount) override;
  bool ReadDiskTemperatures(DiskTable& disks) override;
  void ForgetDiskLayout() override { disks_->ForgetLayout(); }
  std::vector<DiskFallbackReading> ReadDiskTemperatureFallback() override;
  bool DetectBoardChip() override;
  double ReadBoardTemperature() override;
  void ReadTemperatureProbe(double& celsius) override;
  void ReadAcpiThermalZone(double& celsius) override;
  std::string ReadBoardName() override;
  std::string ReadGpuNames(int& adapterCount) override { return gpu_.ReadGpuNames(adapterCount); }
  void UnloadAdl() override { gpu_.UnloadAdl(); }
  int LoadAdl() override { return gpu_.LoadAdl(); }
  SensorInventory ReadInventory() override;

 private:
  float CoreTjMax(int core) const;
  void AppendSmartTemperatures(std::vector<InventoryReading>& out);
  void AppendMsrTemperatures(std::vector<InventoryReading>& out);

  const SystemRoot root_;
  const SensorRecords& records_;
  ShowUserMessage showMessage_;
  LinuxOlsApi api_;
  HardwareAccess hardware_;
  // Created by IdentifyCpu at discovery, before any timer reads it.
  std::unique_ptr<CpuTemperatureReader> cpu_;
  GpuSensors gpu_;
  std::unique_ptr<SmartReader> disks_;
  // Chosen once at discovery; read by the board-and-disk thread afterwards.
  std::mutex boardMutex_;
  std::optional<BoardSensor> board_;
  CCpuUsage usage_;
  MemoryStatus lastMemory_;
};

}  // namespace caldera
