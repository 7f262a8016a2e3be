// CPUID decoding, TjMax and the register readers.
#include "sensors/cpu/cpu_identity.h"

#include <gtest/gtest.h>

#include "sensors/cpu/amd_northbridge_temperature.h"
#include "sensors/cpu/msr_core_temperature.h"
#include "sensors/cpu/tjmax.h"
#include "tests/sensors/hw/simulated_ols_api.h"

namespace caldera::test {
namespace {

// "GenuineIntel" as CPUID leaf 0 returns it in EBX, EDX, ECX.
constexpr uint32_t kGenu = 0x756E6547, kineI = 0x49656E69, kntel = 0x6C65746E;

// One row: the leaf 1 EAX word that goes in and the family, model and stepping that must come out.
struct CpuIdCase {
  uint32_t eax;
  int family, model, stepping;
};

// Google Test finds this overload by argument-dependent lookup and prints the row when it fails.
// The stream goes back to decimal because later output shares it.
void PrintTo(const CpuIdCase& row, std::ostream* out) { *out << "eax 0x" << std::hex << row.eax << std::dec; }

class CpuIdDecoding : public ::testing::TestWithParam<CpuIdCase> {};

// The low digits give stepping, model and family, and the extended fields are added on top. For
// 0x00A20F10 the family is 0xF + 0x0A = 0x19 and the model is (2 << 4) + 1 = 0x21.
TEST_P(CpuIdDecoding, AddsExtendedFamilyAndModel) {
  const CpuIdentity cpu = DecodeCpuId(kGenu, kineI, kntel, GetParam().eax);
  // Letters sit in the registers lowest byte first: 0x756E6547 holds 47 65 6E 75, which reads
  // "Genu".
  EXPECT_EQ(cpu.vendor, "GenuineIntel");
  EXPECT_EQ(cpu.family, GetParam().family);
  EXPECT_EQ(cpu.model, GetParam().model);
  EXPECT_EQ(cpu.stepping, GetParam().stepping);
}

INSTANTIATE_TEST_SUITE_P(Leaf1, CpuIdDecoding,
                         ::testing::Values(CpuIdCase{0x000206A7, 6, 0x2A, 7},     // Sandy Bridge
                                           CpuIdCase{0x00100F40, 0x10, 0x04, 0},  // AMD family 10h
                                           CpuIdCase{0x00A20F10, 0x19, 0x21, 0},  // Zen 3
                                           CpuIdCase{0x000006F6, 6, 0x0F, 6},
                                           // the extended model is added even outside families 6 and 15
                                           CpuIdCase{0x00010523, 5, 0x12, 3}));

TEST(CpuIdentity, VendorComparisonIgnoresCase) {
  CpuIdentity cpu{"authenticamd", 0x10, 4, 0};
  EXPECT_TRUE(IsVendor(cpu, kAmdVendor));
  EXPECT_FALSE(IsVendor(cpu, kIntelVendor));
  // Ignoring case must not turn into a prefix match: one extra letter makes it a different vendor.
  EXPECT_FALSE(IsVendor(CpuIdentity{"AuthenticAMDX", 0, 0, 0}, kAmdVendor));
}

TEST(CpuIdentity, FromCpuinfoOfTheFirstProcessor) {
  // Two traps are in this text: "model name" starts like "model" and must not replace 113, and the
  // second processor's block must not overwrite the first one's values.
  const CpuIdentity cpu = ParseCpuinfoIdentity(
      "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 113\n"
      "model name\t: AMD Ryzen 5 3600\nstepping\t: 0\n\nprocessor\t: 1\nvendor_id\t: Other\nmodel\t: 1\n");
  EXPECT_EQ(cpu.vendor, "AuthenticAMD");
  EXPECT_EQ(cpu.family, 23);
  EXPECT_EQ(cpu.model, 113);
  EXPECT_EQ(ParseCpuinfoIdentity("").vendor, "");
}

struct TjMaxCase {
  int family, model, stepping, cores;
  float expected;
};

void PrintTo(const TjMaxCase& row, std::ostream* out) {
  *out << "family " << row.family << " model " << row.model << " stepping " << row.stepping;
}

class TjMaxTable : public ::testing::TestWithParam<TjMaxCase> {};

// The register offers 98, a value that none of the fixed answers (90, 95, 100) uses, so a result
// of 98 proves that the register was consulted.
TEST_P(TjMaxTable, ByModelAndStepping) {
  SimulatedOlsApi api;
  // 0x62 is 98. Bits 8-15 are all ones, so a mask that is too wide would change the result.
  api.SetMsr(0, 0x1A2, uint64_t{0x00620000} | 0x0000FF00);  // target 98 in bits 16-23
  const TjMaxCase& c = GetParam();
  EXPECT_FLOAT_EQ(GetTjMax(c.family, c.model, c.stepping, c.cores, api), c.expected);
}

// Core count matters as well as stepping: model 0x0F stepping 6 gives 95 for one core and 100 for
// two or four. The last row has a model that reads the register in family 6, yet in family 15 it
// gets 100.
INSTANTIATE_TEST_SUITE_P(Models, TjMaxTable,
                         ::testing::Values(TjMaxCase{6, 0x0F, 6, 4, 100}, TjMaxCase{6, 0x0F, 6, 2, 100},
                                           TjMaxCase{6, 0x0F, 6, 1, 95}, TjMaxCase{6, 0x0F, 11, 1, 100},
                                           TjMaxCase{6, 0x0F, 2, 2, 95}, TjMaxCase{6, 0x17, 10, 2, 100},
                                           TjMaxCase{6, 0x17, 10, 4, 90}, TjMaxCase{6, 0x17, 6, 4, 100},
                                           TjMaxCase{6, 0x1C, 10, 1, 100}, TjMaxCase{6, 0x1C, 2, 1, 90},
                                           TjMaxCase{6, 0x2A, 7, 4, 98}, TjMaxCase{6, 0x3A, 9, 4, 98},
                                           TjMaxCase{6, 0x9E, 9, 4, 100}, TjMaxCase{15, 0x2A, 0, 4, 100}));

// No register is set here, so the read is refused and both functions fall back to 100 instead of
// reporting a failure.
TEST(TjMax, TargetRegisterUnreadableGives100) {
  SimulatedOlsApi api;
  EXPECT_FLOAT_EQ(GetTjMax(6, 0x2A, 7, 4, api), 100);
  EXPECT_FLOAT_EQ(ReadTjMaxFromMsr(api), 100);
}

TEST(IntelCoreTemperature, ThermalStatus) {
  struct Case {
    uint64_t status;
    double expected;
  };
  // The readout is the distance below TjMax in bits 16-22. In 0x80270000 it is 0x27 = 39, and 100
  // - 39 = 61. Bit 31 marks the reading as valid; without it the call still succeeds but delivers
  // 0.
  for (const Case& c : {Case{0x80270000, 61},               // valid, readout 39
                        Case{0x80A70000, 61},               // bit 23 is not part of the readout
                        Case{0x00270000, 0},                // reading not valid
                        Case{0x12345678'80000000, 100}}) {  // the high half is ignored
    SimulatedOlsApi api;
    // The value is placed on CPU 3 alone, so a reader that ignored its CPU argument would fail
    // here.
    api.SetMsr(3, 0x19C, c.status);
    double value = -1;
    EXPECT_TRUE(ReadIntelCoreTemperature(api, 3, 100, value));
    EXPECT_DOUBLE_EQ(value, c.expected) << std::hex << c.status;
  }
  // A refused register differs from an invalid reading: the call returns false and the caller's
  // value stays as it was.
  SimulatedOlsApi refusing;
  double value = 42;
  EXPECT_FALSE(ReadIntelCoreTemperature(refusing, 0, 100, value));
  EXPECT_DOUBLE_EQ(value, 42);
}

constexpr uint32_t kNb = kAmdMiscControlAddress;

// The packed form is bus << 8 | device << 3 | function, so device 24 function 3 on bus 0 is 24 * 8
// + 3 = 0xC3.
TEST(AmdTemperature, PackedAddressOfTheMiscControlFunction) { EXPECT_EQ(kNb, 0xC3u); }

TEST(AmdTemperature, K8OffsetAndClamp) {
  struct Case {
    int model;
    uint32_t thermtrip;
    double expected;
  };
  // The raw byte less 49 is the temperature, so 90 gives 41. Models 0x69 and 0x6B get 21 more,
  // which makes 62. With a raw 20 the sum is 20 - 49 + 21 = -8, clamped to 0.
  for (const Case& c :
       {Case{0x6B, 20u << 16, 0}, Case{0x6B, 90u << 16, 62}, Case{0x40, 90u << 16, 41}, Case{0x6C, 90u << 16, 41},
        Case{0x7C, 90u << 16, 41}, Case{0xC1, 90u << 16, 41}, Case{0x69, 90u << 16, 62}}) {
    SimulatedOlsApi api;
    api.SetPci(kNb, 0x00, 0x11031022);
    // Bits outside 16-23 are set to ones to show that they do not leak into the result.
    api.SetPci(kNb, 0xE4, c.thermtrip | 0xFF00FFFF);
    double value = -1;
    EXPECT_TRUE(ReadAmdTemperature(api, 0x0F, c.model, value));
    EXPECT_DOUBLE_EQ(value, c.expected) << "model " << std::hex << c.model;
  }
}

TEST(AmdTemperature, Family10hConversionAndDeviceCheck) {
  struct Case {
    int family;
    uint32_t vendorDevice;
    bool read;
  };
  // Family and device ID must match: 0x1403 is refused for family 0x15, and 0x12031002 fails on
  // the vendor half alone.
  for (const Case& c : {Case{0x10, 0x12031022, true}, Case{0x11, 0x13031022, true}, Case{0x12, 0x17031022, true},
                        Case{0x14, 0x17031022, true}, Case{0x15, 0x16031022, true}, Case{0x15, 0x14031022, false},
                        Case{0x10, 0x12031002, false}, Case{0x13, 0x17031022, false}, Case{0x17, 0x14431022, false},
                        Case{0x19, 0x16501022, false}}) {
    SimulatedOlsApi api;
    api.SetPci(kNb, 0x00, c.vendorDevice);
    // The reading is in eighths of a degree from bit 21 up: 648 / 8 = 81. The ones below it must
    // be dropped.
    api.SetPci(kNb, 0xA4, (648u << 21) | 0x1FFFFF);
    double value = -1;
    EXPECT_EQ(ReadAmdTemperature(api, c.family, 0, value), c.read) << "family " << std::hex << c.family;
    EXPECT_DOUBLE_EQ(value, c.read ? 81.0 : -1);
  }
}

TEST(AmdTemperature, UnreadableRegisterLeavesTheValue) {
  SimulatedOlsApi api;
  // The ID at offset 0x00 stays readable while 0xA4 and 0xE4 lie past the limit, so the device is
  // recognised and the failure comes from the temperature register itself.
  api.pciReadableLimit = 64;  // what an unprivileged reader sees
  api.SetPci(kNb, 0x00, 0x12031022);
  api.SetPci(kNb, 0xA4, 648u << 21);
  double value = 7;
  EXPECT_FALSE(ReadAmdTemperature(api, 0x10, 0, value));
  // Changing the ID and the family sends the second call down the K8 path, which must leave the
  // value alone too.
  api.SetPci(kNb, 0x00, 0x11031022);
  EXPECT_FALSE(ReadAmdTemperature(api, 0x0F, 0x40, value));
  EXPECT_DOUBLE_EQ(value, 7);
}

}  // namespace
}  // namespace caldera::test
