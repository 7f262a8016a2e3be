/*
 * Builds one block of console text from the sensor records. Until discovery is done it yields a
 * single waiting line. After that the validity flags decide which temperature sections appear,
 * while memory load and the inventory text always follow. The helpers append to one shared string,
 * so call order is print order.
 */
#include "app/console_readings.h"

#include <cmath>
#include <cstdio>

#include "model/user_texts.h"
#include "sensors/sensor_report.h"

namespace caldera {
namespace {

namespace texts = console_texts;

std::string Degrees(float value) {
  // Written as a negated range so that NaN, which fails both comparisons, also gets the
  // placeholder, as do 0 and 150 themselves. A value of 45.6 prints as "46 ℃".
  if (!(value > 0 && value < 150)) return texts::kNoTemperature;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f ℃", static_cast<double>(value));
  return buffer;
}

std::string Percent(int32_t value) { return std::to_string(value) + " %"; }

void AppendLine(std::string& out, const char* label, const std::string& value, const std::string& note = {}) {
  out += label;
  out += ' ';
  out += value;
  if (!note.empty()) out += "  (" + note + ")";
  out += '\n';
}

void AppendCpu(std::string& out, const SensorRecords& records) {
  out += texts::kCpu;
  out += ' ' + records.cpuName.get() + '\n';
  for (std::size_t i = 0; i < records.cores.size(); ++i) {
    out += "  #" + std::to_string(i + 1) + ": " + Degrees(records.cores[i]->current.get()) + '\n';
  }
}

void AppendDisks(std::string& out, const SensorRecords& records) {
  out += texts::kDisk;
  out += '\n';
  const std::vector<std::string> names = records.disks.names();
  // Capped at kMaxDisks, so a larger reported count cannot drive the loop past that limit.
  const int count = std::min<int>(records.disks.diskCount.get(), kMaxDisks);
  for (int i = 0; i < count; ++i) {
    // The name list may be shorter than the disk count or hold empty entries; the second disk then
    // prints as "#2".
    const std::string name =
        i < static_cast<int>(names.size()) && !names[i].empty() ? names[i] : "#" + std::to_string(i + 1);
    out += "  " + name + ": " + Degrees(records.disks.current[i].get()) + '\n';
  }
}

}  // namespace

std::string FormatConsoleReadings(const SensorRecords& records, const RunState& run) {
  if (!run.discoveryDone.get()) return std::string(kFetching) + '\n';
  std::string out;
  const SensorFlags& flags = records.flags;
  // This notice does not end the block: usage, memory and inventory are still printed below it.
  if (!AnyTemperatureValid(flags)) out += std::string(kNoSensors) + '\n';
  if (flags.cpuValid.get()) AppendCpu(out, records);
  if (flags.gpuValid.get())
    AppendLine(out, texts::kGpu, Degrees(records.gpu.current.get()), records.gpuDescription.get());
  if (flags.diskValid.get()) AppendDisks(out, records);
  if (flags.boardValid.get())
    AppendLine(out, texts::kBoard, Degrees(records.board.current.get()), records.boardDescription.get());
  // Usage is read from the first core record alone, hence the check for an empty list.
  if (!records.cores.empty()) AppendLine(out, texts::kUsage, Percent(records.cores[0]->usage.get()));
  AppendLine(out, texts::kMemory, Percent(records.memory.load.get()));
  out += FormatInventoryText(records.inventory.get(), records.choices.get());
  return out;
}

}  // namespace caldera
