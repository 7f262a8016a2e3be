/*
 * Keeps a copy of the latest inventory and, per binding key, the lowest and highest value seen.
 * Tick leads to Refresh, which replaces the copy and widens the extremes; Groups and SourceOptions
 * build their lists afresh from that copy and the current choices. The choosing and renaming
 * methods change the shared choices first and then store the one entry through the writer, so a
 * new name shows in the next list without waiting for a refresh.
 */
#include "ui/sensor_window_model.h"

#include <algorithm>
#include <cstdio>

#include "base/ascii.h"
#include "config/sensor_settings.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

constexpr unsigned kTicksPerRefresh = 2;  // the window is live every two seconds

// Decimals per reading type.
struct ValueDecimals {
  ReadingType type;
  int decimals;
};
constexpr ValueDecimals kValueDecimals[] = {
    {ReadingType::kTemp, 1},  {ReadingType::kFan, 0},  {ReadingType::kIn, 3},
    {ReadingType::kPower, 2}, {ReadingType::kCurr, 3},
};

int DecimalsOf(ReadingType type) {
  for (const auto& row : kValueDecimals) {
    if (row.type == type) return row.decimals;
  }
  // Types without a row in the table get one decimal.
  return 1;
}

bool Matches(std::string_view text, const std::string& lowerFilter) {
  // Only the text is lowered here, so the caller must pass a filter that is already lower case.
  return LowerAsciiCopy(text).find(lowerFilter) != std::string::npos;
}

bool RowMatches(const SensorWindowRow& row, const std::string& lowerFilter) {
  return Matches(row.name, lowerFilter) || Matches(row.label, lowerFilter) || Matches(row.id, lowerFilter);
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool SensorWindowModel::Tick() {
  // The count is tested before it is raised, so the very first call refreshes, then the third, the
  // fifth and so on.
  if (ticks_++ % kTicksPerRefresh != 0) return false;
  return Refresh();
}

bool SensorWindowModel::Refresh() {
  // Read before the inventory is copied: if a new one arrives in between, the older number makes
  // the next call take it again rather than miss it.
  const uint64_t generation = records_.inventory.generation();
  if (takenGeneration_ == generation) return false;
  takenGeneration_ = generation;
  inventory_ = records_.inventory.get();
  for (const auto& reading : inventory_.readings) {
    // A sleeping or missing reading leaves the extremes as they were.
    if (!reading.value || reading.asleep) continue;
    const double value = *reading.value;
    // The first value sets both ends; later ones only widen them. Entries are not removed when a
    // reading disappears, so it resumes its old range on return.
    auto [it, fresh] = extremes_.try_emplace(reading.bindingKey(), Extremes{value, value});
    if (fresh) continue;
    if (value < it->second.minimum) it->second.minimum = value;
    if (value > it->second.maximum) it->second.maximum = value;
  }
  return true;
}

std::vector<SensorWindowGroup> SensorWindowModel::Groups(std::string_view filter) const {
  const SensorChoices choices = records_.choices.get();
  const std::string lowerFilter = LowerAsciiCopy(Trimmed(std::string(filter)));
  std::vector<SensorWindowGroup> groups;
  for (const auto& reading : inventory_.readings) {
    // Only the last group is compared, so a chip's readings must be adjacent in the inventory;
    // otherwise the chip would appear twice.
    if (groups.empty() || groups.back().chipKey != reading.chipBindingKey()) {
      groups.push_back({reading.chipBindingKey(), reading.chip, DisplayChipName(reading, choices), {}});
    }
    SensorWindowRow row{reading.bindingKey(), reading.id(), DisplayName(reading, choices),
                        reading.label,        reading.type, reading.value,
                        std::nullopt,         std::nullopt, reading.unit,
                        reading.asleep};
    if (const auto found = extremes_.find(row.key); found != extremes_.end()) {
      row.minimum = found->second.minimum;
      row.maximum = found->second.maximum;
    }
    groups.back().rows.push_back(std::move(row));
  }
  if (lowerFilter.empty()) return groups;
  std::vector<SensorWindowGroup> matching;
  for (auto& group : groups) {
    // When the chip itself matches, its rows are left unfiltered. Otherwise only matching rows
    // stay, and a group left with none is dropped.
    if (!Matches(group.name, lowerFilter) && !Matches(group.chipId, lowerFilter)) {
      std::erase_if(group.rows, [&](const SensorWindowRow& row) { return !RowMatches(row, lowerFilter); });
      if (group.rows.empty()) continue;
    }
    matching.push_back(std::move(group));
  }
  return matching;
}

std::vector<SensorSourceOption> SensorWindowModel::SourceOptions() const {
  const SensorChoices choices = records_.choices.get();
  std::vector<SensorSourceOption> options{{"", kSensorSourceAutomatic}};
  for (const auto& reading : inventory_.readings) {
    if (reading.type != ReadingType::kTemp) continue;
    options.push_back({reading.bindingKey(), DisplayChipName(reading, choices) + " / " + DisplayName(reading, choices) +
                                                 "  (" + reading.id() + ")"});
  }
  for (const auto& key : choices.source) {
    // An empty key is the automatic choice, already first in the list.
    if (key.empty() || inventory_.FindByBinding(key) != nullptr) continue;
    // Two panels may store the same missing key; it is listed once.
    const bool listed = std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.key == key; });
    if (!listed) options.push_back({key, key});
  }
  return options;
}

void SensorWindowModel::ChooseSource(SensorPanel panel, const std::string& key) {
  // The choices are copied, changed and set back whole, so the other panels' choices and the names
  // are carried along.
  SensorChoices choices = records_.choices.get();
  choices.source[std::size_t(panel)] = key;
  records_.choices.set(std::move(choices));
  StoreSourceChoice(writer_, panel, key);
}

void SensorWindowModel::RenameReading(const std::string& key, const std::string& name) {
  const std::string trimmed = Trimmed(name);
  SensorChoices choices = records_.choices.get();
  // A blank name removes the entry instead of keeping an empty one, and the empty text is passed
  // on to the store too.
  if (trimmed.empty()) {
    choices.readingNames.erase(key);
  } else {
    choices.readingNames[key] = trimmed;
  }
  records_.choices.set(std::move(choices));
  StoreReadingName(writer_, key, trimmed);
}

void SensorWindowModel::RenameChip(const std::string& chipKey, const std::string& name) {
  const std::string trimmed = Trimmed(name);
  SensorChoices choices = records_.choices.get();
  if (trimmed.empty()) {
    choices.chipNames.erase(chipKey);
  } else {
    choices.chipNames[chipKey] = trimmed;
  }
  records_.choices.set(std::move(choices));
  StoreChipName(writer_, chipKey, trimmed);
}

std::string SensorWindowModel::ValueText(const SensorWindowRow& row, std::optional<double> value) {
  // Sleep is tested first and so hides the minimum and maximum as well, even where they are known.
  if (row.asleep) return kSensorAsleep;
  if (!value) return kSensorNoReading;
  char text[64];
  // The row's type sets the decimals: a temperature of 41.26 gives "41.3", a fan at 1200 gives
  // "1200".
  std::snprintf(text, sizeof text, "%.*f", DecimalsOf(row.type), *value);
  return text;
}

}  // namespace caldera
