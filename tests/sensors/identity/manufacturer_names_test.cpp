/*
 * Looks up board maker strings and compares the answers with short display names, mostly Chinese
 * ones.
 */
#include "sensors/identity/manufacturer_names.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct MakerCase {
  const char* name;
  const char* want;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MakerCase; elsewhere a failure would show the row's raw bytes.
void PrintTo(const MakerCase& row, std::ostream* out) { *out << row.name; }

class MapManufacturerNameTest : public ::testing::TestWithParam<MakerCase> {};

TEST_P(MapManufacturerNameTest, Maps) { EXPECT_EQ(MapManufacturerName(GetParam().name), GetParam().want); }

// The rows fix the matching rule. Letter case is ignored, as the three ASUSTeK spellings show, but
// spaces and punctuation count: "MICRO-STAR INTERNATIONAL CO.,LTD" becomes 微星, while the spelling
// with a space after the comma and a final full stop comes back unchanged. EVGA and IBM map to
// themselves, which looks the same as an unknown name.
INSTANTIATE_TEST_SUITE_P(
    Makers, MapManufacturerNameTest,
    ::testing::Values(MakerCase{"ASUSTeK COMPUTER INC.", "华硕"}, MakerCase{"ASUSTeK Computer INC.", "华硕"},
                      MakerCase{"asustek computer inc.", "华硕"}, MakerCase{"Alienware", "DELL外星人"},
                      MakerCase{"Apple Inc.", "苹果"}, MakerCase{"ASRock", "华擎"}, MakerCase{"Dell Inc.", "戴尔"},
                      MakerCase{"DFI Inc.", "友通"}, MakerCase{"ECS", "精英"},
                      MakerCase{"EPoX COMPUTER CO., LTD", "磐正"}, MakerCase{"EVGA", "EVGA"},
                      MakerCase{"First International Computer, Inc.", "大众电脑"},
                      MakerCase{"FUJITSU SIEMENS", "富士通"}, MakerCase{"Gigabyte Technology Co., Ltd.", "技嘉"},
                      MakerCase{"Hewlett-Packard", "惠普"}, MakerCase{"IBM", "IBM"},
                      MakerCase{"Intel Corporation", "英特尔"}, MakerCase{"intel corp.", "英特尔"},
                      MakerCase{"LENOVO", "联想"}, MakerCase{"MICRO-STAR INTERNATIONAL CO.,LTD", "微星"},
                      MakerCase{"Micro-Star International Co., Ltd.", "Micro-Star International Co., Ltd."},
                      MakerCase{"MSI", "微星"}, MakerCase{"Shuttle", "浩鑫"}, MakerCase{"Supermicro", "美超微"},
                      MakerCase{"TOSHIBA", "东芝"}, MakerCase{"XFX", "讯景"}, MakerCase{"Acer", "宏碁"},
                      // whole-name matches only, unknown names unchanged
                      MakerCase{"To be filled by O.E.M.", "To be filled by O.E.M."}, MakerCase{"ASRock ", "ASRock "},
                      MakerCase{"Intel Corporation Ltd", "Intel Corporation Ltd"}, MakerCase{"", ""}));

}  // namespace
}  // namespace caldera
