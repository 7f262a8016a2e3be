#include "sensors/discovery/discovery.h"

#include <algorithm>
#include <array>
#include <optional>

#include "sensors/reading_ranges.h"

namespace caldera {
namespace {

// Board priority: the monitor chip, then the temperature probe, then the
// thermal zone. A chip answering 200 (no positive channel) is not replaced.
double ReadBoard(IDiscoverySources& sources) {
  double b = sources.ReadBoardTemperature();
  if (b <= 0) sources.ReadTemperatureProbe(b);
  if (b <= 0) sources.ReadAcpiThermalZone(b);
  return b;
}

// What one disk pass obtained: a temperature (or any SMART data), and
// which disks were spared a read of their drive sensor.
struct DiskPass {
  bool read = false;
  std::array<bool, kMaxDisks> spared{};
  bool AnySpared() const { return std::find(spared.begin(), spared.end(), true) != spared.end(); }
};

// The fallback readings in range, by table index; each stored one notes
// whether it came from a paced sensor, and when.
template <typename Apply>
DiskPass ForEachFallbackReading(DiskTable& disks, IDiscoverySources& sources, Apply apply) {
  const std::vector<DiskFallbackReading> readings = sources.ReadDiskTemperatureFallback();
  DiskPass pass;
  for (std::size_t i = 0; i < readings.size() && i < std::size_t(kMaxDisks); ++i) {
    pass.spared[i] = readings[i].spared;
    if (!DiskInRange(readings[i].celsius)) continue;
    apply(int(i), float(readings[i].celsius));
    disks.pacedReadAtMs[i] = readings[i].pacedReadAtMs;
    pass.read = true;
  }
  return pass;
}

// SMART gives every disk's value live.
bool ReadSmart(DiskTable& disks, IDiscoverySources& sources) {
  if (!sources.ReadDiskTemperatures(disks)) return false;
  for (auto& readAt : disks.pacedReadAtMs) readAt = 0;
  return true;
}

// SMART first; the kernel's drive sensors only when no disk answered at all.
DiskPass ReadDisksWithFallback(DiskTable& disks, IDiscoverySources& sources) {
  if (ReadSmart(disks, sources)) {
    DiskPass smart;
    smart.read = true;
    return smart;
  }
  return ForEachFallbackReading(disks, sources, [&](int i, float t) {
    disks.current[i] = t;
    disks.minimum[i] = t;
    disks.maximum[i] = t;
  });
}

// A disk spared a read keeps its whole record.
void ResetDiskAverages(DiskTable& disks, const DiskPass& pass) {
  for (int i = 0; i < kMaxDisks; ++i) {
    if (pass.spared[std::size_t(i)]) continue;
    disks.average[i] = disks.current[i].get();
    disks.count[i] = 1;
  }
}

// Graphics reading by source; the NVIDIA minimum differs at discovery and rescan.
bool ReadGpu(RunState& run, ISensorReaders& readers, int minimumNvidia, double& t) {
  if (run.gpuSource == kGpuSourceAmd) {
    if (run.adlAvailable == 0) return false;
    double adl = 0;
    readers.ReadAdlTemperature(adl);
    if (!AmdGpuInRange(adl)) return false;
    t = adl;
    return true;
  }
  int current = 0, minimum = 0, maximum = 0;
  readers.ReadNvidiaTemperature(current, minimum, maximum);
  if (!NvidiaGpuInRange(current, minimumNvidia)) return false;
  t = current;
  return true;
}

void CountKind(SensorRecords& records) { records.flags.sensorKindCount = records.flags.sensorKindCount + 1; }

void DiscoverCpu(SensorRecords& records, IDiscoverySources& sources, ISensorReaders& readers) {
  const int coreCount = CreateCoreRecords(records, sources);
  auto store = [&](int i, double v) {
    if (i >= 0 && i < coreCount) {
      InitStat(Fields(*records.cores[i]), float(v));
    }
  };
  if (coreCount == 1) {
    double v = 0;
    readers.ReadCpuTemperature(0, v);
    store(0, v);
  } else {
    readers.SampleCoreTemperatures(coreCount, store);
  }
  if (records.cores[0]->current > 0) {
    records.flags.cpuValid = true;
    CountKind(records);
  }
}

void DiscoverBoard(SensorRecords& records, IDiscoverySources& sources) {
  sources.DetectBoardChip();
  const double b = ReadBoard(sources);
  if (!BoardInRange(b)) return;
  records.flags.boardValid = true;
  InitStat(Fields(records.board), float(b));
  CountKind(records);
}

// The five statistics fields of one record, copied out.
struct SavedStat {
  float current, maximum, minimum, average;
  int32_t count;
};

SavedStat SaveStat(StatFields stat) { return {stat.current, stat.maximum, stat.minimum, stat.average, stat.count}; }

void RestoreStat(StatFields stat, const SavedStat& saved) {
  stat.current = saved.current;
  stat.maximum = saved.maximum;
  stat.minimum = saved.minimum;
  stat.average = saved.average;
  stat.count = saved.count;
}

// A chosen disk sensor stands in disk 0's record, which every disk consumer
// reads first; the pass's own reading of disk 0 is put back out of it. Back
// on the automatic rules, disk 0 starts afresh from its own reading.
void ApplyDiskChoice(SensorRecords& records, const std::optional<ChosenReading>& chosen, const SavedStat& before) {
  DiskTable& disks = records.disks;
  const bool fresh = records.choices.Apply(SensorPanel::kDisk, chosen);
  const StatFields zero = DiskFields(disks, 0);
  if (!chosen) {
    if (fresh) InitStat(zero, disks.current[0]);
    return;
  }
  if (fresh) {
    InitStat(zero, chosen->celsius);
  } else {
    RestoreStat(zero, before);
    UpdateStat(zero, chosen->celsius, true);
  }
  disks.pacedReadAtMs[0] = 0;
  if (disks.diskCount < 1) disks.diskCount = 1;
  records.flags.diskValid = true;
}

void ApplyBoardChoice(SensorRecords& records, const std::optional<ChosenReading>& chosen, double board) {
  const bool fresh = records.choices.Apply(SensorPanel::kBoard, chosen);
  const double t = chosen ? double(chosen->celsius) : board;
  if (!BoardInRange(t)) return;
  if (fresh) {
    InitStat(Fields(records.board), float(t));
  } else {
    UpdateStat(Fields(records.board), float(t), false);
  }
  records.flags.boardValid = true;
}

}  // namespace

int CreateCoreRecords(SensorRecords& records, IDiscoverySources& sources) {
  const CpuIdentity cpu = sources.IdentifyCpu();
  records.cpuVendor.set(cpu.vendor);
  int coreCount = 1;
  records.cpuName.set(sources.ReadProcessorName(coreCount));
  if (coreCount < 1) coreCount = 1;
  const float tjmax = sources.GetTjMax(cpu, coreCount);
  for (int i = 0; i < coreCount; ++i) {
    auto core = std::make_unique<CoreRecord>();
    core->tjmax = tjmax;
    records.cores.push_back(std::move(core));
  }
  return coreCount;
}

void DiscoverSensors(SensorRecords& records, RunState& run, IDiscoverySources& sources, ISensorReaders& readers) {
  records.flags.sensorKindCount = 0;
  DiscoverCpu(records, sources, readers);

  double t = 0;
  records.flags.gpuValid = ReadGpu(run, readers, kNvidiaMinimumAtDiscovery, t);
  if (records.flags.gpuValid) {
    InitStat(Fields(records.gpu), float(t));
    CountKind(records);
  }

  const DiskPass disks = ReadDisksWithFallback(records.disks, sources);
  records.flags.diskValid = disks.read;
  ResetDiskAverages(records.disks, disks);
  if (records.flags.diskValid) CountKind(records);

  DiscoverBoard(records, sources);
  records.boardDescription.set(sources.ReadBoardName());

  records.memory.store(readers.ReadMemoryStatus());
  CountKind(records);

  const int usage = readers.GetCpuUsage();
  if (!records.cores.empty()) {
    records.cores[0]->usage = usage;
    CountKind(records);
  }
  // The inventory too, so what starts when discovery is done (the metrics
  // endpoint) has every reading before the first board-and-disk pass.
  records.inventory.set(sources.ReadInventory());
}

void SampleBoardAndDisks(SensorRecords& records, IDiscoverySources& sources) {
  DiskTable& disks = records.disks;
  const SavedStat diskZero = SaveStat(DiskFields(disks, 0));
  if (!ReadSmart(disks, sources)) {
    ForEachFallbackReading(disks, sources, [&](int i, float t) { UpdateStat(DiskFields(disks, i), t, true); });
  }
  const double board = ReadBoard(sources);
  // After the disk pass: the inventory takes the disks' values from it.
  records.inventory.set(sources.ReadInventory());
  const SensorInventory inventory = records.inventory.get();
  const SensorChoices choices = records.choices.get();
  ApplyDiskChoice(records, PickChosenReading(inventory, choices, SensorPanel::kDisk), diskZero);
  ApplyBoardChoice(records, PickChosenReading(inventory, choices, SensorPanel::kBoard), board);
}

void RescanHardware(SensorRecords& records, RunState& run, IDiscoverySources& sources, ISensorReaders& readers) {
  int adapters = 0;
  records.gpuAdapterCount = 0;
  records.gpuDescription.set(sources.ReadGpuNames(adapters));
  records.gpuAdapterCount = adapters;

  sources.UnloadAdl();
  run.adlAvailable = sources.LoadAdl();
  const bool gpuWasValid = records.flags.gpuValid;
  run.gpuSource = run.adlAvailable ? kGpuSourceAmd : kGpuSourceNvidia;
  records.flags.gpuValid = false;
  double t = 0;
  if (ReadGpu(run, readers, kNvidiaMinimumAtRescan, t)) {
    InitStat(Fields(records.gpu), float(t));
    records.flags.gpuValid = true;
    if (!gpuWasValid) CountKind(records);
  }

  // A drive sensor inside its half-hour pause gives nothing now; the disk
  // it spared is not missing, so a valid disk reading stays valid.
  const bool diskWasValid = records.flags.diskValid;
  sources.ForgetDiskLayout();
  const DiskPass disks = ReadDisksWithFallback(records.disks, sources);
  records.flags.diskValid = disks.read || (diskWasValid && disks.AnySpared());
  ResetDiskAverages(records.disks, disks);
  if (!diskWasValid && records.flags.diskValid) CountKind(records);
}

}  // namespace caldera
