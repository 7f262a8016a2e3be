/*
 * Splits hwmon attribute file names into reading type, index and property, and turns attribute
 * text into a number in the reading's unit. Both steps draw on one constant table: the name parser
 * walks its prefixes, while the value parser looks up the divisor for the type it is given.
 * Nothing is kept between calls.
 */
#include "sensors/hwmon/hwmon_attribute.h"

#include <charconv>

namespace caldera {
namespace {

struct TypeRule {
  std::string_view prefix;
  ReadingType type;
  double scale;  // sysfs value per unit
  int firstIndex;
};
// "in" before "input" cannot clash: a prefix is followed by digits.
constexpr TypeRule kTypeRules[] = {
    {"temp", ReadingType::kTemp, 1000.0, 1}, {"fan", ReadingType::kFan, 1.0, 1},
    {"in", ReadingType::kIn, 1000.0, 0},     {"power", ReadingType::kPower, 1e6, 1},
    {"curr", ReadingType::kCurr, 1000.0, 1},
};

const TypeRule* RuleOf(ReadingType type) {
  for (const auto& rule : kTypeRules) {
    if (rule.type == type) return &rule;
  }
  return nullptr;
}

}  // namespace

std::optional<HwmonAttributeName> ParseHwmonAttributeName(std::string_view file) {
  for (const auto& rule : kTypeRules) {
    if (!file.starts_with(rule.prefix)) continue;
    std::string_view rest = file.substr(rule.prefix.size());
    int index = -1;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
    // "input1" matches the prefix "in", but "put1" has no digits, so the rule is passed over.
    // "temp0_input" fails on firstIndex, while "in0_input" passes.
    if (error != std::errc() || end == rest.data() || index < rule.firstIndex) continue;
    rest.remove_prefix(std::size_t(end - rest.data()));
    // Something must follow the underscore: "fan1" and "fan1_" both end as nullopt.
    if (rest.size() < 2 || rest.front() != '_') continue;
    return HwmonAttributeName{rule.type, index, std::string(rest.substr(1))};
  }
  return std::nullopt;
}

std::optional<double> ParseHwmonValue(ReadingType type, std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // For kPower, "1500000" gives 1.5. The type needs a row in kTypeRules, since its rule is
  // dereferenced directly.
  return double(value) / RuleOf(type)->scale;
}

}  // namespace caldera
