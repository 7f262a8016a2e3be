#pragma once
// The process-wide sensor records: one record per CPU core, the graphics card,
// the motherboard, up to ten disks, the memory status, the validity flags and
// the five-minute history. Readers and timers write them; windows, the alarm,
// the memory cleanup and the data feed read them.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/relaxed.h"
#include "model/sensor_choices.h"
#include "model/shared_inventory.h"

namespace caldera {

// Statistics of one temperature sensor, degrees Celsius. All zero when fresh.
struct SensorStat {
  Relaxed<float> current, maximum, minimum, average;
  Relaxed<int32_t> count;
};

// One CPU core. tjmax is fixed at creation; count starts at 1.
struct CoreRecord {
  Relaxed<float> tjmax;
  Relaxed<float> current, maximum, minimum, average;
  Relaxed<int32_t> count{1};
  Relaxed<int32_t> usage;  // whole-processor usage; only core 0's is used
};

// A text replaced as a whole by one thread and read by others.
class SharedText {
 public:
  std::string get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

inline constexpr int kMaxDisks = 10;

// Parallel arrays for up to ten disks, index = detection order.
struct DiskTable {
  Relaxed<int32_t> diskCount;
  Relaxed<float> current[kMaxDisks], maximum[kMaxDisks], minimum[kMaxDisks], average[kMaxDisks];
  Relaxed<int32_t> count[kMaxDisks];
  Relaxed<int32_t> powerOnHours[kMaxDisks];
  Relaxed<bool> powerOnHoursRead[kMaxDisks];  // a disk's SMART data gave its hours
  // Where the value comes from a drive sensor read at most once per half
  // hour: when it was read, steady-clock milliseconds; 0 for a live value.
  Relaxed<int64_t> pacedReadAtMs[kMaxDisks];

  // Model names, exactly one per enumerated disk, replaced as a whole.
  std::vector<std::string> names() const {
    std::lock_guard lock(namesMutex_);
    return names_;
  }
  void setNames(std::vector<std::string> names) {
    std::lock_guard lock(namesMutex_);
    names_ = std::move(names);
  }

 private:
  mutable std::mutex namesMutex_;
  std::vector<std::string> names_;
};

struct MemoryStatus {
  int32_t load = 0;         // percent
  double totalMiB = 0;      // bytes / 1048576
  double availableMiB = 0;  // bytes / 1048576
};

// MemoryStatus as shared between threads; replaced as a whole by its readers.
struct SharedMemoryStatus {
  Relaxed<int32_t> load;
  Relaxed<double> totalMiB, availableMiB;
  void store(const MemoryStatus& m) {
    load = m.load;
    totalMiB = m.totalMiB;
    availableMiB = m.availableMiB;
  }
  MemoryStatus snapshot() const { return {load.get(), totalMiB.get(), availableMiB.get()}; }
};

// CPU (hottest core), graphics card, disk, motherboard; truncated toward zero.
// taken is false for a slot of a refilled history where no sample was taken
// (the program was not running): the graph leaves a gap there. A refilled
// sample also marks the kinds whose sensor the run that took it did not
// have: that kind's line has a gap there, never a reading of 0.
struct HistorySample {
  int32_t cpu = 0, gpu = 0, disk = 0, board = 0;
  bool taken = true;
  bool cpuAbsent = false, gpuAbsent = false, diskAbsent = false, boardAbsent = false;
  bool operator==(const HistorySample&) const = default;
};

inline constexpr std::size_t kHistoryCapacity = 148;  // 148 samples x 2 s = 296 s

// Oldest first, never more than kHistoryCapacity samples. UI thread only.
using HistoryBuffer = std::deque<HistorySample>;

struct SensorFlags {
  Relaxed<bool> cpuValid, gpuValid, diskValid, boardValid;
  Relaxed<int32_t> sensorKindCount;  // kinds found at discovery; sizes the detail pop-up
};

// A temperature kind was found; the count above also holds memory and usage.
inline bool AnyTemperatureValid(const SensorFlags& flags) {
  return flags.cpuValid.get() || flags.gpuValid.get() || flags.diskValid.get() || flags.boardValid.get();
}

// Everything the readers produce, owned by the main window for the whole run.
struct SensorRecords {
  // Created once by discovery before the sampling timers start; never rebuilt.
  std::vector<std::unique_ptr<CoreRecord>> cores;
  SensorStat gpu;
  Relaxed<int32_t> gpuAdapterCount;
  SensorStat board;
  DiskTable disks;
  SharedMemoryStatus memory;
  SensorFlags flags;
  HistoryBuffer history;

  SharedText cpuVendor;  // "GenuineIntel", "AuthenticAMD", ...
  SharedText cpuName;    // with the core-count suffix
  SharedText gpuDescription;
  SharedText boardDescription;
  // Every reading of every source, refreshed by the board-and-disk pass.
  SharedInventory inventory;
  // Which inventory temperature feeds each panel, and the user's names.
  SharedSensorChoices choices;
};

// A view of the five statistics fields of any record kind (SensorStat,
// CoreRecord or one DiskTable entry).
struct StatFields {
  Relaxed<float>& current;
  Relaxed<float>& maximum;
  Relaxed<float>& minimum;
  Relaxed<float>& average;
  Relaxed<int32_t>& count;
};

StatFields Fields(SensorStat& s);
StatFields Fields(CoreRecord& c);
StatFields DiskFields(DiskTable& d, int index);

// current = maximum = minimum = average = t, count = 1.
void InitStat(StatFields stat, float t);
// Folds an accepted reading in. zeroMinimumIsUnset is true only for disks.
void UpdateStat(StatFields stat, float t, bool zeroMinimumIsUnset);

// Largest core current truncated toward zero; 0 without cores.
int32_t HottestCore(const SensorRecords& records);
// Disk 0's current, or disk 1's when there are several and disk 0 reads 0.
float HistoryDisk(const DiskTable& disks);
HistorySample MakeHistorySample(const SensorRecords& records);
// Drops the oldest sample when the buffer is full, then appends.
void AppendHistory(HistoryBuffer& history, HistorySample sample);

}  // namespace caldera
