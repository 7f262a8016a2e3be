/*
 * Looks a maker name up by a linear scan of a fixed table in which the first matching key wins,
 * and copies the name through when no key matches.
 */
#include "sensors/identity/manufacturer_names.h"

#include <array>

#include "base/ascii.h"

namespace caldera {
namespace {

struct MakerName {
  std::string_view key;
  std::string_view displayName;
};

// The whole name has to match, not just its start, so "DFI" does not cover "DFI Inc." and each
// spelling needs a row. Of rows that differ only in case, such as "Lenovo" and "LENOVO", the first
// answers for both. Adding a row without raising the size of 32 does not compile.
constexpr std::array<MakerName, 32> kMakerNames = {{
    {"Alienware", "DELL外星人"},
    {"Apple Inc.", "苹果"},
    {"ASRock", "华擎"},
    {"ASUSTeK Computer INC.", "华硕"},
    {"ASUSTeK COMPUTER INC.", "华硕"},
    {"Dell Inc.", "戴尔"},
    {"DFI", "友通"},
    {"DFI Inc.", "友通"},
    {"ECS", "精英"},
    {"EPoX COMPUTER CO., LTD", "磐正"},
    {"EVGA", "EVGA"},
    {"First International Computer, Inc.", "大众电脑"},
    {"FUJITSU", "富士通"},
    {"FUJITSU SIEMENS", "富士通"},
    {"Gigabyte Technology Co., Ltd.", "技嘉"},
    {"Hewlett-Packard", "惠普"},
    {"IBM", "IBM"},
    {"Intel", "英特尔"},
    {"Intel Corp.", "英特尔"},
    {"Intel Corporation", "英特尔"},
    {"INTEL Corporation", "英特尔"},
    {"Lenovo", "联想"},
    {"LENOVO", "联想"},
    {"Micro-Star International", "微星"},
    {"MICRO-STAR INTERNATIONAL CO., LTD", "微星"},
    {"MICRO-STAR INTERNATIONAL CO.,LTD", "微星"},
    {"MSI", "微星"},
    {"Shuttle", "浩鑫"},
    {"Supermicro", "美超微"},
    {"TOSHIBA", "东芝"},
    {"XFX", "讯景"},
    {"Acer", "宏碁"},
}};

}  // namespace

std::string MapManufacturerName(std::string_view name) {
  for (const MakerName& entry : kMakerNames) {
    if (EqualsIgnoringAsciiCase(name, entry.key)) return std::string(entry.displayName);
  }
  return std::string(name);
}

}  // namespace caldera
