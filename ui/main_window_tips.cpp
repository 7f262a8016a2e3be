/*
 * Finds the tooltip for a cursor position and builds its text. TipAt walks a fixed table of areas,
 * and the first one under the point supplies either a constant text or a function that formats the
 * current records. The panel functions add a line for a source the user chose. Texts are built
 * anew on each call and nothing is kept between calls, so a tip asked for again shows newer
 * readings.
 */
#include "ui/main_window_tips.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "model/user_texts.h"

namespace caldera {
namespace {

using Area = MainWindowArea;

// printf formatting into a string of any length (names come from the hardware).
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf only measures and uses up the list it is given, so it gets a copy and args
  // stays usable for the real formatting.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    // The extra character makes room for the terminating null that vsnprintf writes; the second
    // resize drops it again. A failed or empty format skips this and returns an empty string.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(args);
  return text;
}

// Both ends are excluded, so 0 and 150 count as unread, and so does NaN because its comparisons
// are false.
bool InReadingRange(float t) { return t > 0 && t < 150; }

std::string MemoryTip(const SensorRecords& records) { return MemoryTipText(records.memory.snapshot()); }

// The panel's own text, then the line naming the source the user chose.
template <std::string (*PanelText)(const SensorRecords&), SensorPanel panel>
std::string PanelTip(const SensorRecords& records) {
  return PanelText(records) + ChosenSourceTipLine(records, panel);
}

std::string DiskTipNow(const SensorRecords& records) { return DiskTipText(records); }

// An entry fills exactly one of fixed and reading: TipAt calls reading without a check whenever
// fixed is null.
struct TipArea {
  Area area;
  const char* fixed;  // the text, or null for a reading
  std::string (*reading)(const SensorRecords&);
};

// Lookup order of the tips; the first area holding the point answers.
constexpr std::array<TipArea, 11> kTipAreas{{
    {Area::kCloseButton, kTipClose, nullptr},
    {Area::kMinimiseButton, kTipMinimise, nullptr},
    {Area::kSettingsButton, kTipSettings, nullptr},
    {Area::kScreenshotButton, kTipScreenshot, nullptr},
    {Area::kAlarmButton, kTipAlarm, nullptr},
    {Area::kRescanButton, kTipRescan, nullptr},
    {Area::kCpuPanel, nullptr, PanelTip<CpuTipText, SensorPanel::kCpu>},
    {Area::kGraphicsPanel, nullptr, PanelTip<GraphicsTipText, SensorPanel::kGpu>},
    {Area::kDiskPanel, nullptr, PanelTip<DiskTipNow, SensorPanel::kDisk>},
    {Area::kBoardPanel, nullptr, PanelTip<BoardTipText, SensorPanel::kBoard>},
    {Area::kMemoryColumn, nullptr, MemoryTip},
}};

}  // namespace

std::optional<MainWindowTip> TipAt(PixelPoint point, const MainWindowPlaces& places, const SensorRecords& records) {
  for (const TipArea& tip : kTipAreas) {
    const std::optional<PixelRect> rect = AreaRect(tip.area, places);
    // An area without a rectangle at the moment is passed over, and the search goes on with the
    // next one.
    if (!rect || !rect->Contains(point)) continue;
    return MainWindowTip{*rect, tip.fixed ? std::string(tip.fixed) : tip.reading(records)};
  }
  return std::nullopt;
}

// Per-core lines, except on one core and on AMD processors, whose cores
// share one sensor: there one line with core 0.
std::string CpuTipText(const SensorRecords& records) {
  std::string text = Format(kTipCpuNameFormat, records.cpuName.get().c_str());
  const auto& cores = records.cores;
  if (cores.empty()) return text;
  // The vendor is compared with the exact processor id string. The listed cores count from 1, so
  // cores[0] is shown as core 1.
  if (cores.size() > 1 && records.cpuVendor.get() != "AuthenticAMD") {
    for (std::size_t i = 0; i < cores.size(); ++i) {
      text += Format(kTipCpuCoreFormat, static_cast<int>(i + 1), double(cores[i]->current.get()));
    }
    return text;
  }
  return text + Format(kTipCpuSingleFormat, double(cores[0]->current.get()));
}

std::string GraphicsTipText(const SensorRecords& records) {
  const std::string description = records.gpuDescription.get();
  // Read once, so that the value tested against the range is also the value printed.
  const float current = records.gpu.current.get();
  const bool read = InReadingRange(current);
  // Exactly one adapter takes the single-adapter texts; a count of 0 falls to the other pair
  // together with several adapters.
  if (records.gpuAdapterCount.get() == 1) {
    return read ? Format(kTipGraphicsOneFormat, description.c_str(), double(current))
                : Format(kTipGraphicsOneUnreadFormat, description.c_str());
  }
  return read ? Format(kTipGraphicsManyFormat, description.c_str(), double(current))
              : Format(kTipGraphicsManyUnreadFormat, description.c_str());
}

// Whole minutes since a paced reading was taken; none for a live value.
std::optional<int> ReadingAgeMinutes(const DiskTable& disks, int i, std::chrono::steady_clock::time_point now) {
  // Compared below with the steady clock's milliseconds since its own epoch, so the stored time
  // must come from that clock too. Zero or less stands for no paced reading.
  const int64_t readAtMs = disks.pacedReadAtMs[i];
  if (readAtMs <= 0) return std::nullopt;
  const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The division drops the started minute: 59999 ms gives 0 and 125000 ms gives 2. The clamp turns
  // a reading time well after now into 0 and keeps the result within int.
  return static_cast<int>(std::clamp<int64_t>((nowMs - readAtMs) / 60000, 0, 999999));
}

std::string DiskTipText(const SensorRecords& records, std::chrono::steady_clock::time_point now) {
  const DiskTable& disks = records.disks;
  const std::vector<std::string> names = disks.names();
  // The clamp keeps i inside the per-disk arrays whatever count the records hold.
  const int count = std::clamp(disks.diskCount.get(), 0, kMaxDisks);
  std::string text;
  for (int i = 0; i < count; ++i) {
    // The name list is fetched apart from the count and may be shorter; a disk beyond its end
    // still gets its line, with an empty name.
    const std::string name = i < static_cast<int>(names.size()) ? names[i] : std::string();
    const float current = disks.current[i].get();
    // A temperature of zero or below means no reading: the line then carries neither hours nor
    // age.
    if (current <= 0) {
      text += Format(kTipDiskUnreadFormat, name.c_str());
    } else {
      text += disks.powerOnHoursRead[i]
                  ? Format(kTipDiskFormat, name.c_str(), disks.powerOnHours[i].get(), double(current))
                  : Format(kTipDiskNoHoursFormat, name.c_str(), double(current));
      // An age of 0 is still a value and prints its line; only a missing age leaves it out.
      if (const std::optional<int> age = ReadingAgeMinutes(disks, i, now))
        text += Format(kTipDiskReadingAgeFormat, *age);
    }
    text += '\n';
  }
  return text;
}

std::string DiskTipText(const SensorRecords& records) { return DiskTipText(records, std::chrono::steady_clock::now()); }

std::string BoardTipText(const SensorRecords& records) {
  return Format(kTipBoardFormat, records.boardDescription.get().c_str(), double(records.board.current.get()));
}

std::string ChosenSourceTipLine(const SensorRecords& records, SensorPanel panel) {
  // The applied choice decides here, not the saved one, so the line names the source the panel
  // really uses.
  const std::optional<ChosenReading> applied = records.choices.applied(panel);
  if (!applied) return {};
  // The names as they are now: a rename shows before the next pass.
  const SensorInventory inventory = records.inventory.get();
  // The lookup returns a pointer, so inventory is held in a local that outlives the use of
  // reading.
  const InventoryReading* reading = inventory.FindByBinding(applied->key);
  // When the source is not in the current inventory, the name and key kept with the applied choice
  // stand in, and the chip name stays empty.
  if (reading == nullptr) return Format(kTipChosenSourceFormat, "", applied->name.c_str(), applied->key.c_str());
  const SensorChoices choices = records.choices.get();
  return Format(kTipChosenSourceFormat, DisplayChipName(*reading, choices).c_str(),
                DisplayName(*reading, choices).c_str(), reading->id().c_str());
}

std::string MemoryTipText(const MemoryStatus& memory) {
  // The last figure is the memory in use: 16384 MiB in total with 10240 available gives 6144.
  return Format(kTipMemoryFormat, memory.load, memory.totalMiB, memory.availableMiB,
                memory.totalMiB - memory.availableMiB);
}

}  // namespace caldera
