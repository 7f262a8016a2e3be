// The CPU temperature reader: register sources, the kernel's sensors behind
// them, the per-core pass and the message when the register path is not ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sensors/cpu/cpu_temperature_reader.h"
#include "sensors/identity/cpu_topology.h"
#include "tests/sensors/hw/simulated_ols_api.h"
#include "tests/sensors/identity/temp_tree.h"

namespace caldera::test {
namespace {

// Both roots have namespace scope, so the scan lambdas below can use them without a capture.
const SystemRoot kIntel2Socket(CALDERA_FIXTURES "/cpu/intel-2socket");
const SystemRoot kAmdZen2(CALDERA_FIXTURES "/cpu/amd-zen2");

CpuIdentity Intel() { return {"GenuineIntel", 6, 0x55, 4}; }

// The shift binds tighter than the OR, so a readout of 30 gives 0x801E0000: valid bit set, 30 in
// bits 16-22. Keep the readout within 0-127, or it spills into the neighbouring bits.
uint64_t ThermalStatus(int readout) { return 0x80000000u | uint32_t(readout) << 16; }

// Three cores with hyper-threading: cores 0, 1, 2 on logical CPUs 0, 2, 4.
std::vector<PhysicalCore> ThreeCores() {
  return {{.package = 0, .core = 0, .firstCpu = 0},
          {.package = 0, .core = 1, .firstCpu = 2},
          {.package = 0, .core = 2, .firstCpu = 4}};
}

// What a reader delivered: core and value pairs in the order of the callbacks, and the number of
// messages with the last one kept as text/caption.
struct Recorded {
  std::vector<std::pair<int, double>> values;
  int messages = 0;
  std::string lastMessage;
};

// Starting point for the tests: an Intel machine with access ready, three cores and no kernel
// scan, which a test adds if it wants one. The sources keep the address of the API and a reference
// to the record, so both must outlive the reader built from them.
CpuTemperatureReader::Sources Base(SimulatedOlsApi& api, Recorded& recorded) {
  CpuTemperatureReader::Sources s;
  s.api = &api;
  s.driverReady = 1;
  s.cpu = Intel();
  s.cores = ThreeCores();
  // Core 2 has a lower TjMax so that a reader using one core's limit for the whole package gives a
  // wrong number.
  s.tjmax = [](int core) { return core == 2 ? 90.0f : 100.0f; };
  s.showMessage = [&recorded](std::string_view text, std::string_view caption, MessageIcon) {
    ++recorded.messages;
    recorded.lastMessage = std::string(text) + "/" + std::string(caption);
  };
  return s;
}

// Runs one pass and appends its values. Passes add up in the same record, so two passes over three
// cores leave six entries.
void Pass(CpuTemperatureReader& reader, int cores, Recorded& recorded) {
  reader.SampleCoreTemperatures(cores, [&](int core, double value) { recorded.values.emplace_back(core, value); });
}

// Core 0 gives 100 - 30 = 70. Core 1 fails and repeats that 70, and core 2 gives 90 - 45 = 45 from
// its own TjMax.
TEST(CorePass, ReadsEachCoresOwnCpuAndRepeatsAfterAFailure) {
  SimulatedOlsApi api;
  api.SetMsr(0, 0x19C, ThermalStatus(30));
  api.SetMsr(4, 0x19C, ThermalStatus(45));  // CPU 2 refuses
  Recorded recorded;
  CpuTemperatureReader reader(Base(api, recorded));
  Pass(reader, 3, recorded);
  EXPECT_EQ(recorded.values, (std::vector<std::pair<int, double>>{{0, 70}, {1, 70}, {2, 45}}));
  // The log shows that core 1 was asked on CPU 2, its first logical CPU, and that the refused read
  // was not tried again.
  EXPECT_EQ(api.msrReads, (std::vector<std::pair<int, uint32_t>>{{0, 0x19C}, {2, 0x19C}, {4, 0x19C}}));
  EXPECT_EQ(recorded.messages, 0);
}

// With no earlier value in the pass to repeat, a failing core is reported as 0. The callback still
// runs, so the caller gets one value per core.
TEST(CorePass, FirstCoreWithoutReadingGivesZero) {
  SimulatedOlsApi api;
  Recorded recorded;
  CpuTemperatureReader reader(Base(api, recorded));
  Pass(reader, 2, recorded);
  EXPECT_EQ(recorded.values, (std::vector<std::pair<int, double>>{{0, 0}, {1, 0}}));
}

TEST(CorePass, CoresBeyondTheTopologyUseTheirIndexAsCpu) {
  SimulatedOlsApi api;
  api.SetMsr(5, 0x19C, ThermalStatus(50));
  Recorded recorded;
  auto sources = Base(api, recorded);
  // With an empty topology, core 5 is read on logical CPU 5, where 100 - 50 = 50.
  sources.cores.clear();
  CpuTemperatureReader reader(sources);
  double value = 0;
  reader.ReadCpuTemperature(5, value);
  EXPECT_DOUBLE_EQ(value, 50);
}

TEST(KernelSensors, CoretempPerCoreWhenTheRegistersAreRefused) {
  SimulatedOlsApi api;  // no MSR answers, as for a user without root
  Recorded recorded;
  auto sources = Base(api, recorded);
  // The cores must come from the same recorded machine as the sensors, since coretemp readings are
  // matched by package and core ID and not by position.
  sources.cores = ReadPhysicalCores(kIntel2Socket);
  int scans = 0;
  sources.scanHwmon = [&scans] {
    ++scans;
    return ScanCpuHwmon(kIntel2Socket);
  };
  CpuTemperatureReader reader(sources);
  Pass(reader, 6, recorded);
  // Package 0 cores 0, 4, 8 read 41, 42, 43; package 1 cores 0, 4, 8 read 51, 52, 53.
  EXPECT_EQ(recorded.values,
            (std::vector<std::pair<int, double>>{{0, 41}, {1, 42}, {2, 43}, {3, 51}, {4, 52}, {5, 53}}));
  EXPECT_EQ(scans, 1) << "one scan of the kernel sensors per pass";
  EXPECT_EQ(recorded.messages, 0);

  // The report's pass, which names each core's source, scans once as well.
  std::vector<std::string> named;
  // The scan is kept for the length of one pass: this second pass raises the count to 2, so a
  // later pass sees fresh kernel values.
  reader.SampleCoreSources(6, [&](int, double, const std::string& source) { named.push_back(source); });
  EXPECT_EQ(scans, 2);
  EXPECT_EQ(named, std::vector<std::string>(6, "hwmon:coretemp"));
}

TEST(KernelSensors, NoMessageWhenTheKernelHasAReadingEvenIfAccessIsNotReady) {
  SimulatedOlsApi api;
  Recorded recorded;
  auto sources = Base(api, recorded);
  sources.driverReady = 0;
  sources.cores = ReadPhysicalCores(kIntel2Socket);
  sources.scanHwmon = [] { return ScanCpuHwmon(kIntel2Socket); };
  CpuTemperatureReader reader(sources);
  double value = 0;
  // Core index 1 is core ID 4 of package 0, which the kernel reports as 42.
  EXPECT_EQ(reader.ReadWithSource(1, value), "hwmon:coretemp");
  EXPECT_DOUBLE_EQ(value, 42);
  EXPECT_TRUE(api.msrReads.empty()) << "registers are not read while access is not ready";
  EXPECT_EQ(recorded.messages, 0);
}

// On Linux hardware access always counts as ready; the message must still
// appear when the registers are refused and the kernel has no sensor either,
// and only once however many cores and passes find nothing.
TEST(KernelSensors, MessageOnceWhenNothingCanBeRead) {
  // Both access states must end alike: with 1 the registers are tried and refused, with 0 they are
  // skipped.
  for (const int32_t ready : {1, 0}) {
    SimulatedOlsApi api;  // every MSR read refused
    Recorded recorded;
    auto sources = Base(api, recorded);
    sources.driverReady = ready;
    // A new reader for each state starts without a message shown, so the count of 1 holds for each
    // state separately.
    CpuTemperatureReader reader(sources);
    Pass(reader, 3, recorded);
    Pass(reader, 3, recorded);
    double value = 0;
    // A single read after two passes goes through another entry point and must not bring the
    // message up again. It adds nothing to the recorded values, which stay at 2 * 3 = 6.
    reader.ReadCpuTemperature(1, value);
    EXPECT_EQ(recorded.messages, 1) << "driver ready " << ready;
    EXPECT_EQ(recorded.lastMessage, "驱动加载失败/Kestrel温控");
    EXPECT_EQ(recorded.values.size(), 6u);
    for (const auto& [core, v] : recorded.values) EXPECT_EQ(v, 0) << core;
  }

  Recorded recorded;
  SimulatedOlsApi api;
  auto sources = Base(api, recorded);
  // The same refusals on an AMD processor stay silent.
  sources.cpu = {"AuthenticAMD", 0x10, 4, 0};
  CpuTemperatureReader amd(sources);
  Pass(amd, 3, recorded);
  EXPECT_EQ(recorded.messages, 0) << "the message belongs to the Intel register path";
}

// One core with a reading is enough to keep the message away, so the decision cannot be taken at
// the first core that fails.
TEST(KernelSensors, NoMessageWhileAnyCoreOfThePassReads) {
  SimulatedOlsApi api;
  api.SetMsr(0, 0x19C, ThermalStatus(30));  // the other cores refuse
  Recorded recorded;
  CpuTemperatureReader reader(Base(api, recorded));
  Pass(reader, 3, recorded);
  EXPECT_EQ(recorded.messages, 0);
}

TEST(KernelSensors, RegisterValueOutsideThePhysicalRangeIsNoReading) {
  SimulatedOlsApi api;
  // A readout of 0 is valid and means the core is at TjMax, so the result would be the absurd
  // limit itself. The range check has to catch it after the subtraction.
  api.SetMsr(0, 0x19C, ThermalStatus(0));
  Recorded recorded;
  auto sources = Base(api, recorded);
  sources.tjmax = [](int) { return 9.2e15f; };  // a garbage TjMax register
  CpuTemperatureReader reader(sources);
  double value = 12;
  // An empty source name means no reading, and the caller's value of 12 is left untouched.
  EXPECT_EQ(reader.ReadWithSource(0, value), "");
  EXPECT_EQ(value, 12);
}

TEST(KernelSensors, KernelValueOutsideThePhysicalRangeIsNoReading) {
  testing::TempTree tree;
  tree.Write("/sys/class/hwmon/hwmon0/name", "coretemp\n");
  tree.Write("/sys/class/hwmon/hwmon0/temp2_label", "Core 0\n");
  // The largest signed 64-bit number parses correctly and is still no temperature. The -273150
  // below is absolute zero in thousandths of a degree. With both refused, the first core has
  // nothing to repeat and the pass gives 0 twice.
  tree.Write("/sys/class/hwmon/hwmon0/temp2_input", "9223372036854775807\n");
  tree.Write("/sys/class/hwmon/hwmon0/temp3_label", "Core 1\n");
  tree.Write("/sys/class/hwmon/hwmon0/temp3_input", "-273150\n");
  SimulatedOlsApi api;
  Recorded recorded;
  auto sources = Base(api, recorded);
  sources.cores = {{.package = 0, .core = 0, .firstCpu = 0}, {.package = 0, .core = 1, .firstCpu = 1}};
  // The lambda takes its own copy of the root, but the folder behind it belongs to the tree, which
  // must live until the pass is over.
  const SystemRoot root = tree.root();
  sources.scanHwmon = [root] { return ScanCpuHwmon(root); };
  CpuTemperatureReader reader(sources);
  Pass(reader, 2, recorded);
  EXPECT_EQ(recorded.values, (std::vector<std::pair<int, double>>{{0, 0}, {1, 0}}));
}

// This processor has one sensor for the package, so four cores get the same value. The Intel
// registers must not be touched for this vendor.
TEST(KernelSensors, AmdZenPackageValueForEveryCore) {
  SimulatedOlsApi api;
  Recorded recorded;
  auto sources = Base(api, recorded);
  sources.cpu = {"AuthenticAMD", 0x17, 0x71, 0};
  sources.cores = ReadPhysicalCores(kAmdZen2);
  sources.scanHwmon = [] { return ScanCpuHwmon(kAmdZen2); };
  CpuTemperatureReader reader(sources);
  Pass(reader, 4, recorded);
  EXPECT_EQ(recorded.values, (std::vector<std::pair<int, double>>{{0, 55.25}, {1, 55.25}, {2, 55.25}, {3, 55.25}}));
  EXPECT_TRUE(api.msrReads.empty());
}

TEST(KernelSensors, AmdRegisterSourceComesFirst) {
  SimulatedOlsApi api;
  api.SetPci(0xC3, 0x00, 0x12031022);
  // 400 eighths of a degree are 50 °C, well apart from the kernel's 55.25, so the value also tells
  // which source answered.
  api.SetPci(0xC3, 0xA4, 400u << 21);
  Recorded recorded;
  auto sources = Base(api, recorded);
  sources.cpu = {"AuthenticAMD", 0x10, 4, 0};
  int scans = 0;
  sources.scanHwmon = [&scans] {
    ++scans;
    return ScanCpuHwmon(kAmdZen2);
  };
  CpuTemperatureReader reader(sources);
  double value = 0;
  EXPECT_EQ(reader.ReadWithSource(0, value), "pci");
  EXPECT_DOUBLE_EQ(value, 50);
  // A register that answers makes the kernel scan unnecessary, so it is not run at all.
  EXPECT_EQ(scans, 0);

  // The reader holds a pointer to this API, so the new limit applies to its next read: the ID
  // still matches, the register at 0xA4 is refused and the kernel takes over.
  api.pciReadableLimit = 64;  // an unprivileged reader: the kernel's value instead
  EXPECT_EQ(reader.ReadWithSource(0, value), "hwmon:k10temp");
  EXPECT_DOUBLE_EQ(value, 55.25);
}

// An unknown vendor has no register path here: neither MSRs nor ports are touched, and the
// kernel's reading is used directly.
TEST(KernelSensors, OtherVendorsUseWhateverTheKernelHas) {
  SimulatedOlsApi api;
  Recorded recorded;
  auto sources = Base(api, recorded);
  sources.cpu = {"HygonGenuine", 0x18, 0, 0};
  sources.cores = ReadPhysicalCores(kAmdZen2);
  sources.scanHwmon = [] { return ScanCpuHwmon(kAmdZen2); };
  CpuTemperatureReader reader(sources);
  double value = 0;
  EXPECT_EQ(reader.ReadWithSource(2, value), "hwmon:k10temp");
  EXPECT_TRUE(api.msrReads.empty());
  EXPECT_TRUE(api.portLog.empty());
}

HwmonDevice Device(std::string name, std::string pci, std::vector<HwmonTemperature> temps) {
  HwmonDevice d;
  d.name = std::move(name);
  d.deviceName = std::move(pci);
  d.temperatures = std::move(temps);
  return d;
}

// Tdie wins over Tctl, even when listed after it: 55, not 65. Without Tdie it is Tctl, and a lone
// input without a label is accepted.
TEST(HwmonCpuTemperatures, PackageTemperatureChoice) {
  struct Case {
    std::vector<HwmonTemperature> temps;
    double expected;
  };
  for (const Case& c : {Case{{{1, "Tctl", 65}, {2, "Tdie", 55}, {3, "Tccd1", 50}}, 55},
                        Case{{{1, "Tctl", 65}, {3, "Tccd1", 50}}, 65}, Case{{{1, "", 48}}, 48}}) {
    // The topology is empty, and core 3 still gets an answer because a package value does not
    // depend on core IDs.
    HwmonCpuTemperatures temps({Device("zenpower", "0000:00:18.3", c.temps)}, {});
    const auto reading = temps.ForCore(3);
    ASSERT_TRUE(reading);
    EXPECT_DOUBLE_EQ(reading->celsius, c.expected);
    EXPECT_EQ(reading->source, "hwmon:zenpower");
  }
  EXPECT_FALSE(HwmonCpuTemperatures({}, {}).ForCore(0));
}

TEST(HwmonCpuTemperatures, OneAmdDevicePerPackageInPciOrder) {
  const std::vector<PhysicalCore> cores = {{.package = 0, .core = 0, .firstCpu = 0},
                                           {.package = 1, .core = 0, .firstCpu = 1}};
  // The devices are passed in reverse on purpose. Sorting by PCI address gives 18.3 with 40 to
  // package 0 and 19.3 with 60 to package 1.
  HwmonCpuTemperatures temps(
      {Device("k10temp", "0000:00:19.3", {{1, "Tctl", 60}}), Device("k10temp", "0000:00:18.3", {{1, "Tctl", 40}})},
      cores);
  EXPECT_DOUBLE_EQ(temps.ForCore(0)->celsius, 40);
  EXPECT_DOUBLE_EQ(temps.ForCore(1)->celsius, 60);
}

// A core missing from coretemp gets no reading. Neither the package value of 50 nor the
// neighbour's 45 may stand in for it.
TEST(HwmonCpuTemperatures, CoreWithoutItsLabelHasNoCoretempReading) {
  const std::vector<PhysicalCore> cores = {{.package = 0, .core = 0, .firstCpu = 0},
                                           {.package = 0, .core = 1, .firstCpu = 1}};
  HwmonCpuTemperatures temps({Device("coretemp", "coretemp.0", {{1, "Package id 0", 50}, {2, "Core 0", 45}})}, cores);
  EXPECT_DOUBLE_EQ(temps.ForCore(0)->celsius, 45);
  EXPECT_FALSE(temps.ForCore(1));
}

// Package 0's coretemp folder could not be read; the only device left is
// package 1's and must not stand in for package 0.
TEST(HwmonCpuTemperatures, CoretempIsTakenByItsPackageNeverByElimination) {
  const std::vector<PhysicalCore> cores = {{.package = 0, .core = 8, .firstCpu = 0},
                                           {.package = 1, .core = 8, .firstCpu = 1}};
  // Both packages have a core 8, so the core label alone cannot tell them apart; "Package id 1"
  // assigns this device to package 1.
  HwmonCpuTemperatures labelled({Device("coretemp", "coretemp.1", {{1, "Package id 1", 60}, {10, "Core 8", 58}})},
                                cores);
  EXPECT_FALSE(labelled.ForCore(0));
  ASSERT_TRUE(labelled.ForCore(1));
  EXPECT_DOUBLE_EQ(labelled.ForCore(1)->celsius, 58);

  // Without a package input the platform device names the package.
  HwmonCpuTemperatures unlabelled(
      {Device("coretemp", "coretemp.1", {{10, "Core 8", 57}}), Device("coretemp", "coretemp.0", {{10, "Core 8", 47}})},
      cores);
  EXPECT_DOUBLE_EQ(unlabelled.ForCore(0)->celsius, 47);
  EXPECT_DOUBLE_EQ(unlabelled.ForCore(1)->celsius, 57);

  // With neither a package label nor a numbered device name, the reading cannot be placed and is
  // dropped, even though the core label matches.
  HwmonCpuTemperatures unknown({Device("coretemp", "", {{10, "Core 8", 57}})}, cores);
  EXPECT_FALSE(unknown.ForCore(0));
}

TEST(CoreTopology, OneEntryPerPhysicalCoreByPackageAndCore) {
  const std::vector<PhysicalCore> cores = ReadPhysicalCores(kIntel2Socket);
  std::vector<int> cpus, packages, coreIds;
  for (const auto& c : cores) {
    cpus.push_back(c.firstCpu);
    packages.push_back(c.package);
    coreIds.push_back(c.core);
  }
  // Ordered by package, then core; cpu4 is cpu0's sibling, cpu5 is offline,
  // cpu11 is cpu10's sibling.
  EXPECT_EQ(cpus, (std::vector<int>{0, 1, 6, 2, 3, 10}));
  EXPECT_EQ(packages, (std::vector<int>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(coreIds, (std::vector<int>{0, 4, 8, 0, 4, 8}));
  // The list has six entries, so index 5 maps to its first CPU, 10, while index 9 is past the end
  // and comes back unchanged.
  EXPECT_EQ(LogicalCpuForCore(cores, 5), 10);
  EXPECT_EQ(LogicalCpuForCore(cores, 9), 9);
  EXPECT_EQ(ReadPhysicalCores(kAmdZen2).size(), 4u);
  // A root that does not exist gives an empty list, not an error, and callers then fall back to
  // the index.
  EXPECT_TRUE(ReadPhysicalCores(SystemRoot("/nonexistent-root")).empty());
}

}  // namespace
}  // namespace caldera::test
