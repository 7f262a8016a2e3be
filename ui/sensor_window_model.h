#pragma once
// The window "全部传感器" without its widgets: every inventory reading
// grouped by chip with its minimum and maximum since the start, the filter,
// the panels' source choice and the names. Choices and names take effect in
// the shared records at once (the next pass applies them) and are written
// through the run's settings writer. UI thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings_writer.h"
#include "model/sensor_records.h"

namespace caldera {

struct SensorWindowRow {
  std::string key;    // binding key: what names and choices refer to
  std::string id;     // chip/sensor
  std::string name;   // the user's name, else the chip's label, else the sysfs name
  std::string label;  // the chip's own label
  ReadingType type = ReadingType::kTemp;
  std::optional<double> current, minimum, maximum;  // minimum and maximum since the start
  std::string unit;
  bool asleep = false;
};

struct SensorWindowGroup {
  std::string chipKey;  // chip binding key
  std::string chipId;
  std::string name;  // the user's name, else the driver's, else the id
  std::vector<SensorWindowRow> rows;
};

struct SensorSourceOption {
  std::string key;  // empty: "自动"
  std::string text;
};

class SensorWindowModel {
 public:
  SensorWindowModel(SensorRecords& records, SettingsWriter& writer) : records_(records), writer_(writer) {}

  // Called on every one-second tick; every second call takes the latest
  // inventory into the rows and the extremes, and returns whether it was a
  // new one (the pass replaces it every ten seconds).
  bool Tick();
  // Takes the latest inventory now, unless it is the one taken last; true
  // when it was new.
  bool Refresh();

  // The groups whose chip or rows match the filter (ASCII case ignored; an
  // empty filter matches everything): a matching chip shows all its rows.
  std::vector<SensorWindowGroup> Groups(std::string_view filter) const;
  // "自动" first, then every temperature; a choice whose reading is gone
  // stays listed under its key, so the box shows what is stored.
  std::vector<SensorSourceOption> SourceOptions() const;
  std::string SourceOf(SensorPanel panel) const { return records_.choices.get().SourceOf(panel); }

  void ChooseSource(SensorPanel panel, const std::string& key);
  // A blank name gives the chip's own back.
  void RenameReading(const std::string& key, const std::string& name);
  void RenameChip(const std::string& chipKey, const std::string& name);

  // The value as the window shows it: degrees with one decimal, volts with
  // three, fans whole, "休眠" or "无读数" without a value.
  static std::string ValueText(const SensorWindowRow& row, std::optional<double> value);

 private:
  struct Extremes {
    double minimum, maximum;
  };

  SensorRecords& records_;
  SettingsWriter& writer_;
  SensorInventory inventory_;
  std::optional<uint64_t> takenGeneration_;
  std::map<std::string, Extremes> extremes_;
  unsigned ticks_ = 0;
};

}  // namespace caldera
