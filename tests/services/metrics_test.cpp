// The metrics: what the readings become, the address rule, and the endpoint's
// HTTP rules over a real socket.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <locale>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "services/listen_address.h"
#include "services/metrics_endpoint_linux.h"
#include "services/metrics_from_inventory.h"
#include "services/metrics_from_records.h"
#include "services/metrics_listener_linux.h"
#include "services/metrics_publisher.h"
#include "tests/support/http_client.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::Get;
using caldera::testing::SendRaw;

TEST(ListenAddressTest, TakesOnlyLiteralAddressesWithAPort) {
  struct Case {
    const char* text;
    bool taken;
    // Compared only for rows that are taken; in a refused row the value is never read.
    bool loopback;
  };
  const Case cases[] = {
      {"127.0.0.1:9757", true, true},
      {"127.1.2.3:80", true, true},
      {"0.0.0.0:9757", true, false},
      {"192.168.1.20:0", true, false},
      {"[::1]:9757", true, true},
      {"[::]:9757", true, false},
      {"[fe80::1:2]:1", true, false},
      {"localhost:9757", false, false},
      {"127.0.0.1", false, false},
      {"127.0.0.1:", false, false},
      {"127.0.0.1:65536", false, false},
      {"127.0.0.1:-1", false, false},
      {"256.0.0.1:80", false, false},
      {"1.2.3:80", false, false},
      {"1.2.3.4.5:80", false, false},
      {"::1:9757", false, false},
      {"[::1]", false, false},
      {"[1:::2]:80", false, false},
      {"127.0.0.1:9757s", false, false},
      {"127.0.0.1:9757r", false, false},
      {"127.0.0.1:80,0.0.0.0:81", false, false},
      {"+127.0.0.1:80", false, false},
      {"", false, false},
      {"[1::2::3]:80", false, false},
  };
  for (const Case& c : cases) {
    const auto address = ParseListenAddress(c.text);
    EXPECT_EQ(address.has_value(), c.taken) << c.text;
    // A refused text leaves the optional empty, so there is no address to ask for Loopback() or
    // Text().
    if (!address) continue;
    EXPECT_EQ(address->Loopback(), c.loopback) << c.text;
    // Text() has to give back the input character for character, so a taken row added to the table
    // must be spelt the way Text() writes it, with brackets around an IPv6 address.
    EXPECT_EQ(address->Text(), c.text);
  }
}

// Returns a pointer into the snapshot itself, so it is good only while that snapshot lives
// unchanged. The first family of that name wins, and null means there is none.
const MetricFamilyValues* Family(const MetricsSnapshot& snapshot, const std::string& name) {
  for (const auto& family : snapshot) {
    if (family.name == name) return &family;
  }
  return nullptr;
}

// A family that is absent and one that is present without samples both count as 0, so callers need
// not care which of the two the builder produced.
std::size_t SampleCount(const MetricsSnapshot& snapshot, const std::string& name) {
  const MetricFamilyValues* family = Family(snapshot, name);
  return family ? family->samples.size() : 0;
}

// Tests fill records_ by hand and then call Build(), which turns its present state into a snapshot
// without a publisher or a socket.
class RecordMetricsTest : public ::testing::Test {
 protected:
  // Cores are numbered by the order of the calls. A usage of -1 stands for one not taken yet,
  // while 0 is a real reading.
  void AddCore(float current, int32_t usage) {
    records_.cores.push_back(std::make_unique<CoreRecord>());
    records_.cores.back()->current = current;
    records_.cores.back()->usage = usage;
  }
  // Without an argument the alarm state is unknown and caldera_alarm_active gets no sample; true
  // makes it 1. The version string comes back as the label of caldera_build_info.
  MetricsSnapshot Build(std::optional<bool> alarm = std::nullopt) {
    return BuildRecordMetrics({records_, alarm, "1.2.3"});
  }

  SensorRecords records_;
};

TEST_F(RecordMetricsTest, AReadingNotTakenIsLeftOutNeverZero) {
  AddCore(0, -1);  // discovery made the core, no reading and no usage yet
  const MetricsSnapshot snapshot = Build();
  // None of the four has a source here: no valid flag is set, the core's usage is -1, memory was
  // never stored and the alarm is nullopt.
  for (const char* name :
       {"caldera_panel_celsius", "caldera_cpu_usage_ratio", "caldera_memory_usage_ratio", "caldera_alarm_active"}) {
    EXPECT_EQ(SampleCount(snapshot, name), 0u) << name;
  }
  const MetricFamilyValues* build = Family(snapshot, "caldera_build_info");
  // This and the size check are ASSERTs because the lines below dereference the pointer and index
  // the first sample.
  ASSERT_NE(build, nullptr);
  ASSERT_EQ(build->samples.size(), 1u);
  EXPECT_EQ(build->samples[0].labels, (std::vector<std::pair<std::string, std::string>>{{"version", "1.2.3"}}));
  EXPECT_EQ(build->samples[0].value, 1);
}

// Two cores at 48.5 and 61.0 give one cpu sample of 61.0, and usages of 37 and 0 give 0.37, not
// their mean of 0.185. Of the two disks only the one with a reading counts.
TEST_F(RecordMetricsTest, PanelsPublishWhatTheWindowShowsWithinItsRanges) {
  AddCore(48.5f, 37);
  AddCore(61.0f, 0);
  records_.flags.cpuValid = true;
  records_.flags.gpuValid = true;
  records_.gpu.current = 150.0f;  // out of the panel's range: the panel shows none
  records_.flags.diskValid = true;
  records_.disks.diskCount = 2;
  records_.disks.current[0] = 0;  // the first disk sleeps: the panel shows the second
  records_.disks.current[1] = 33.0f;
  // 40 degrees would be a plausible value, so it is the cleared flag alone that must keep the
  // board out of the result.
  records_.flags.boardValid = false;
  records_.board.current = 40.0f;  // not a valid kind
  // The first number is a percentage and is published as a ratio, 25 becoming 0.25. It agrees with
  // the other two: 16384 - 12288 = 4096, a quarter of 16384.
  records_.memory.store({25, 16384, 12288});
  const MetricsSnapshot snapshot = Build(true);

  const MetricFamilyValues* panels = Family(snapshot, "caldera_panel_celsius");
  ASSERT_NE(panels, nullptr);
  std::map<std::string, double> byKind;
  // The kind is the first label of a panel sample. Comparing the whole map afterwards also proves
  // that gpu and board are missing, which looking up cpu and disk alone would not.
  for (const auto& sample : panels->samples) byKind[sample.labels.at(0).second] = sample.value;
  EXPECT_EQ(byKind, (std::map<std::string, double>{{"cpu", 61.0}, {"disk", 33.0}}));
  EXPECT_DOUBLE_EQ(Family(snapshot, "caldera_cpu_usage_ratio")->samples.at(0).value, 0.37);
  EXPECT_DOUBLE_EQ(Family(snapshot, "caldera_memory_usage_ratio")->samples.at(0).value, 0.25);
  EXPECT_EQ(Family(snapshot, "caldera_alarm_active")->samples.at(0).value, 1);
}

// Builds one inventory row. The unit follows from the type and the source is hwmon for every row;
// a test that needs another unit or a serial sets it on the row after pushing it.
InventoryReading Reading(std::string chip, std::string sensor, ReadingType type, std::optional<double> value,
                         std::string chipName, std::string label = "", bool asleep = false) {
  InventoryReading r;
  r.chip = std::move(chip);
  r.sensor = std::move(sensor);
  r.type = type;
  r.value = value;
  r.unit = std::string(ReadingTypeUnit(type));
  r.chipName = std::move(chipName);
  r.label = std::move(label);
  r.asleep = asleep;
  r.source = "hwmon";
  return r;
}

using Labels = std::vector<std::pair<std::string, std::string>>;

// The key is the whole label list in its order, so an expected map fails on a missing, extra or
// reordered label as well as on a wrong value. An absent family gives an empty map, and of two
// samples with equal labels only the later would remain.
std::map<Labels, double> SamplesOf(const MetricsSnapshot& snapshot, const std::string& name) {
  std::map<Labels, double> samples;
  if (const MetricFamilyValues* family = Family(snapshot, name)) {
    for (const auto& sample : family->samples) samples[sample.labels] = sample.value;
  }
  return samples;
}

// An endpoint that is off is not fed: after the first tick, a tick builds a
// snapshot only while one is wanted.
TEST(MetricsPublisherTest, TicksPublishOnlyWhileWantedAfterTheFirst) {
  SensorRecords records;
  PublishedMetrics published;
  MetricsPublisher publisher(records, published, "9.9.9");
  bool wanted = false;
  // The condition is captured by reference, so setting wanted below takes effect at the next tick
  // without registering it again.
  publisher.PublishOnlyWhile([&wanted] { return wanted; });
  publisher.OnReadingsTick(false);
  // The checks below compare pointers, not contents: the same pointer means nothing new was
  // published, a different one means a new snapshot was, even if its values were equal.
  const auto first = published.Latest();
  ASSERT_NE(first, nullptr) << "the first tick always publishes";
  // The alarm argument changes from false to true here, and even that must not cause a snapshot
  // while nobody wants one.
  publisher.OnReadingsTick(true);
  EXPECT_EQ(published.Latest(), first) << "nobody listens: nothing is built";
  wanted = true;
  publisher.OnReadingsTick(true);
  EXPECT_NE(published.Latest(), first);
}

// One inventory is checked family by family. A reading without a value is left out of the value
// families, yet its label, its chip's name and the chip's sleeping state are still served.
TEST(InventoryMetricsTest, ServesWhatTheChipsGaveAndLeavesOutWhatTheyDidNot) {
  SensorInventory inventory;
  auto& in = inventory.readings;
  in.push_back(Reading("pci0000:00_0000:00:18_3", "temp1", ReadingType::kTemp, 48.125, "k10temp", "Tctl"));
  in.push_back(Reading("pci0000:00_0000:00:18_3", "temp3", ReadingType::kTemp, std::nullopt, "k10temp"));  // unreadable
  in.push_back(Reading("platform_nct6775_656", "temp7", ReadingType::kTemp, -62.0, "nct6798"));  // as reported
  in.push_back(Reading("platform_nct6775_656", "fan2", ReadingType::kFan, 0.0, "nct6798"));      // a stopped fan is 0
  in.push_back(Reading("platform_nct6775_656", "in0", ReadingType::kIn, 1.104, "nct6798", "Vcore"));
  // Same chip and sensor as the row above: the first one stands, so caldera_in_volts must hold
  // 1.104 and not 9.0, and the label stays Vcore.
  in.push_back(Reading("platform_nct6775_656", "in0", ReadingType::kIn, 9.0, "nct6798"));  // the same id again
  in.push_back(Reading("pci0000:00_0000:03:00_0", "temp1", ReadingType::kTemp, std::nullopt, "amdgpu", "edge", true));
  in.push_back(Reading("pci0000:00_0000:03:00_0", "power1", ReadingType::kPower, std::nullopt, "amdgpu", "", true));
  in.push_back(Reading("nvml_0000:01:00.0", "fan1", ReadingType::kFan, 35.0, "nvml"));
  // The type remains kFan, so it is the unit that decides: 35 percent must not turn up as 35
  // revolutions per minute.
  in.back().unit = "%";  // no RPM: not a caldera_fan_rpm
  in.push_back(Reading("nvml_0000:01:00.0", "power1", ReadingType::kPower, 71.5, "nvml"));
  // The byte 0xff can never occur in UTF-8, so the served label carries U+FFFD (EF BF BD) in its
  // place. The quotation marks stay as they are in the snapshot.
  in.push_back(Reading("acpitz", "temp1", ReadingType::kTemp, 27.8, "acpitz", "bad\xff\"label\""));
  MetricsSnapshot snapshot;
  // With empty choices there are no names from the user, so every name label expected below equals
  // the chip's own label or chip name.
  AppendInventoryMetrics(inventory, {}, snapshot);

  const std::string cpu = "pci0000:00_0000:00:18_3", board = "platform_nct6775_656", gpu = "pci0000:00_0000:03:00_0",
                    nvml = "nvml_0000:01:00.0";
  // The kind is told from the chip: k10temp is cpu, nct6798 is board, and acpitz, which fits
  // neither, is other. The unreadable temp3 and the sleeping amdgpu have no sample, while -62
  // passes through unfiltered.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_temp_celsius"),
            (std::map<Labels, double>{
                {{{"chip", cpu}, {"sensor", "temp1"}, {"kind", "cpu"}}, 48.125},
                {{{"chip", board}, {"sensor", "temp7"}, {"kind", "board"}}, -62.0},
                {{{"chip", "acpitz"}, {"sensor", "temp1"}, {"kind", "other"}}, 27.8},
            }));
  // The fan at 0 is a reading and stays. The nvml fan in percent would show here as a second
  // entry.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_fan_rpm"),
            (std::map<Labels, double>{{{{"chip", board}, {"sensor", "fan2"}, {"kind", "board"}}, 0.0}}));
  EXPECT_EQ(SamplesOf(snapshot, "caldera_in_volts"),
            (std::map<Labels, double>{{{{"chip", board}, {"sensor", "in0"}, {"kind", "board"}}, 1.104}}));
  // The sleeping amdgpu has a power1 too, but without a value, so only the nvml one is left, with
  // the kind gpu.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_power_watts"),
            (std::map<Labels, double>{{{{"chip", nvml}, {"sensor", "power1"}, {"kind", "gpu"}}, 71.5}}));
  // The value is a constant 1 and the information sits in the labels. Only sensors with a label
  // appear, among them the sleeping gpu's temp1, which has no temperature sample to go with it.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_sensor_label"),
            (std::map<Labels, double>{
                {{{"chip", cpu}, {"sensor", "temp1"}, {"label", "Tctl"}, {"name", "Tctl"}}, 1},
                {{{"chip", board}, {"sensor", "in0"}, {"label", "Vcore"}, {"name", "Vcore"}}, 1},
                {{{"chip", gpu}, {"sensor", "temp1"}, {"label", "edge"}, {"name", "edge"}}, 1},
                {{{"chip", "acpitz"},
                  {"sensor", "temp1"},
                  {"label", "bad\xEF\xBF\xBD\"label\""},
                  {"name", "bad\xEF\xBF\xBD\"label\""}},
                 1},
            }));
  // One sample for each chip, however many readings it has: the board has four rows above and
  // appears once.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_chip_name"),
            (std::map<Labels, double>{
                {{{"chip", cpu}, {"chip_name", "k10temp"}, {"name", "k10temp"}}, 1},
                {{{"chip", board}, {"chip_name", "nct6798"}, {"name", "nct6798"}}, 1},
                {{{"chip", gpu}, {"chip_name", "amdgpu"}, {"name", "amdgpu"}}, 1},
                {{{"chip", nvml}, {"chip_name", "nvml"}, {"name", "nvml"}}, 1},
                {{{"chip", "acpitz"}, {"chip_name", "acpitz"}, {"name", "acpitz"}}, 1},
            }));
  // Every chip gets a sample, 0 when awake and 1 when asleep, so a scraper can tell a sleeping
  // device from one that is gone.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_device_asleep"), (std::map<Labels, double>{
                                                              {{{"chip", cpu}}, 0},
                                                              {{{"chip", board}}, 0},
                                                              {{{"chip", gpu}}, 1},
                                                              {{{"chip", nvml}}, 0},
                                                              {{{"chip", "acpitz"}}, 0},
                                                          }));
}

// The user's names stand beside what the chips report, bound as the sensor
// window binds them (a disk by its serial, not by the id that can move), and
// the values' families keep the stable ids only.
TEST(InventoryMetricsTest, TheUsersNamesStandBesideTheChipsOwn) {
  const std::string cpu = "pci0000:00_0000:00:18_3", board = "platform_nct6775_656", nvme = "nvme_nvme0";
  SensorInventory inventory;
  auto& in = inventory.readings;
  in.push_back(Reading(cpu, "temp1", ReadingType::kTemp, 48.0, "k10temp", "Tctl"));
  in.push_back(Reading(cpu, "temp3", ReadingType::kTemp, 47.0, "k10temp", "Tccd1"));
  in.push_back(Reading(board, "fan2", ReadingType::kFan, 900.0, "nct6798"));  // no label of the chip's
  in.push_back(Reading(board, "fan3", ReadingType::kFan, 0.0, "nct6798"));    // neither label nor name
  in.push_back(Reading(nvme, "temp1", ReadingType::kTemp, 38.0, "nvme", "Composite"));
  // Applies to the row pushed last, so it has to stay directly below the nvme reading. With a
  // serial the row's names are looked up under source, @ and serial, here
  // hwmon@S4EWNX0R123456/temp1.
  in.back().serial = "S4EWNX0R123456";
  SensorChoices choices;
  choices.readingNames[cpu + "/temp1"] = "处理器";
  choices.readingNames[board + "/fan2"] = "机箱风扇";
  // This key would match by chip id. The row has a serial, so the name must be ignored in favour
  // of the one on the next line.
  choices.readingNames[nvme + "/temp1"] = "not bound by the movable id";
  choices.readingNames["hwmon@S4EWNX0R123456/temp1"] = "系统盘";
  // The entry exists but is empty, so the name falls back to the chip's label, Tccd1, instead of
  // being served as an empty string.
  choices.readingNames[cpu + "/temp3"] = "";  // an emptied name is no name
  // Names typed by the user go through the same UTF-8 repair as those of the chips: the stray byte
  // must come out as EF BF BD.
  choices.chipNames[board] = "主板 \xff";
  MetricsSnapshot snapshot;
  AppendInventoryMetrics(inventory, choices, snapshot);

  // fan2 has a name but no label, so its label entry is left out altogether, not served empty.
  // fan3 has neither and gets no sample here, though its value is still served below.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_sensor_label"),
            (std::map<Labels, double>{
                {{{"chip", cpu}, {"sensor", "temp1"}, {"label", "Tctl"}, {"name", "处理器"}}, 1},
                {{{"chip", cpu}, {"sensor", "temp3"}, {"label", "Tccd1"}, {"name", "Tccd1"}}, 1},
                {{{"chip", board}, {"sensor", "fan2"}, {"name", "机箱风扇"}}, 1},
                {{{"chip", nvme}, {"sensor", "temp1"}, {"label", "Composite"}, {"name", "系统盘"}}, 1},
            }));
  EXPECT_EQ(SamplesOf(snapshot, "caldera_chip_name"),
            (std::map<Labels, double>{
                {{{"chip", cpu}, {"chip_name", "k10temp"}, {"name", "k10temp"}}, 1},
                {{{"chip", board}, {"chip_name", "nct6798"}, {"name", "主板 \xEF\xBF\xBD"}}, 1},
                {{{"chip", nvme}, {"chip_name", "nvme"}, {"name", "nvme"}}, 1},
            }));
  // The renamed fan2 keeps exactly the labels chip, sensor and kind, so renaming a sensor does not
  // start a new time series for its values.
  EXPECT_EQ(SamplesOf(snapshot, "caldera_fan_rpm"),
            (std::map<Labels, double>{{{{"chip", board}, {"sensor", "fan2"}, {"kind", "board"}}, 900.0},
                                      {{{"chip", board}, {"sensor", "fan3"}, {"kind", "board"}}, 0.0}}));
}

// What the publisher serves follows the names the window sets while it runs.
TEST(MetricsPublisherTest, ARenameShowsInTheNextSnapshot) {
  SensorRecords records;
  SensorInventory inventory;
  inventory.readings.push_back(
      Reading("pci0000:00_0000:00:18_3", "temp1", ReadingType::kTemp, 48.0, "k10temp", "Tctl"));
  records.inventory.set(std::move(inventory));
  PublishedMetrics published;
  MetricsPublisher publisher(records, published, "9.9.9");
  // Relies on the inventory holding a single labelled reading and on name being the last of its
  // labels. It asks for the latest snapshot on each call, so it sees what the most recent tick
  // published.
  const auto nameServed = [&published] {
    const MetricsSnapshot& snapshot = *published.Latest();
    return SamplesOf(snapshot, "caldera_sensor_label").begin()->first.back().second;
  };
  publisher.OnReadingsTick(false);
  EXPECT_EQ(nameServed(), "Tctl");
  SensorChoices choices;
  choices.readingNames["pci0000:00_0000:00:18_3/temp1"] = "处理器";
  // Only the choices change, the inventory is not set again: the publisher has to read the names
  // anew on each tick.
  records.choices.set(choices);
  publisher.OnReadingsTick(false);
  EXPECT_EQ(nameServed(), "处理器");
}

// A comma as the decimal mark, as a German locale would have it.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  // The character value 3 means groups of three digits, so a stream with this facet writes 1041.25
  // as 1.041,25.
  std::string do_grouping() const override { return "\3"; }
  char do_thousands_sep() const override { return '.'; }
};

// Runs a real endpoint on a loopback port. Tests change records_, call OnReadingsTick to publish
// the change, and fetch it through port_.
class MetricsEndpointTest : public ::testing::Test {
 protected:
  // The readings are published before the endpoint starts, so even the first request finds a
  // snapshot. Port 0 lets the system choose a free port, which is why port_ is read back from the
  // endpoint.
  void SetUp() override {
    AddReadings();
    MetricsEndpointLimits limits;
    // The slow client test depends on this limit: its scrape at 1.5 seconds falls inside it, and
    // its wait of 15 seconds for the cut-off lies well beyond it.
    limits.requestTimeoutMs = 2000;
    std::string error;
    endpoint_ = MetricsEndpoint::Start(*ParseListenAddress("127.0.0.1:0"), published_, error, limits);
    ASSERT_NE(endpoint_, nullptr) << error;
    port_ = endpoint_->port();
    ASSERT_GT(port_, 0);
  }
  void AddReadings() {
    records_.cores.push_back(std::make_unique<CoreRecord>());
    records_.cores[0]->current = 1234.5f;  // above the panel's range: only to see its digits, left out
    records_.cores[0]->usage = 42;
    records_.flags.cpuValid = true;
    records_.flags.boardValid = true;
    records_.board.current = 41.25f;
    publisher_.OnReadingsTick(false);
  }

  // The order of the members matters. publisher_ is built from records_ and published_, so they
  // come first, and endpoint_ is destroyed before the published_ it was started with.
  SensorRecords records_;
  PublishedMetrics published_;
  MetricsPublisher publisher_{records_, published_, "9.9.9"};
  std::unique_ptr<MetricsEndpoint> endpoint_;
  int port_ = 0;
};

TEST_F(MetricsEndpointTest, ServesTheSnapshotInTheTextFormatWithoutTimestamps) {
  const auto reply = Get(port_, "/metrics");
  ASSERT_EQ(reply.status, 200) << reply.headers;
  EXPECT_NE(reply.headers.find("Content-Type: text/plain"), std::string::npos);
  EXPECT_NE(reply.body.find("caldera_panel_celsius{kind=\"board\"} 41.25\n"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find("caldera_cpu_usage_ratio 0.42\n"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find("caldera_alarm_active 0\n"), std::string::npos);
  EXPECT_NE(reply.body.find("caldera_build_info{version=\"9.9.9\"} 1\n"), std::string::npos);
  // A family without a sample is not announced at all.
  EXPECT_EQ(reply.body.find("caldera_memory_usage_ratio"), std::string::npos);
  std::istringstream lines(reply.body);
  for (std::string line; std::getline(lines, line);) {
    // Comment lines of the text format start with # and may hold any number of spaces, so only
    // sample lines are examined.
    if (line.empty() || line.starts_with('#') || !line.starts_with("caldera_")) continue;
    // Label values may contain spaces, so counting starts at the closing brace: "} 41.25" has one
    // space, and a timestamp would add a second. A sample without labels is counted from its
    // start, as in "caldera_cpu_usage_ratio 0.42".
    const std::string afterLabels = line.substr(line.find('}') == std::string::npos ? 0 : line.find('}'));
    EXPECT_EQ(std::count(afterLabels.begin(), afterLabels.end(), ' '), 1) << "a timestamp or stray field: " << line;
  }
}

TEST_F(MetricsEndpointTest, NumbersStayInTheCLocaleWhateverTheProgramsLocale) {
  // The global locale is process-wide, so it also reaches streams the server creates while
  // answering. The locale object owns the facet and deletes it, so there is no delete here.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  records_.board.current = 1041.25f;  // with a thousands separator in a German locale
  records_.flags.boardValid = true;
  records_.cores[0]->usage = 5;
  publisher_.OnReadingsTick(false);
  const auto reply = Get(port_, "/metrics");
  // Restored only after the reply has arrived, so both building and serving ran under the comma
  // locale, and before the checks, so the later tests do not inherit it.
  std::locale::global(before);
  EXPECT_NE(reply.body.find("caldera_cpu_usage_ratio 0.05\n"), std::string::npos) << reply.body;
  // A usage of 5 is 0.05 as a ratio; with the comma facet in effect it would have come out as
  // 0,05.
  EXPECT_EQ(reply.body.find("0,05"), std::string::npos) << reply.body;
}

// The path must match exactly, so a trailing slash or an extra letter is 404, while a query string
// after it is ignored. Another method on /metrics is 405, HEAD and OPTIONS included.
TEST_F(MetricsEndpointTest, AnswersOnlyGetMetrics) {
  struct Case {
    std::string request;
    int status;
  };
  const std::string end = " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const Case cases[] = {
      {"GET /metrics" + end, 200},
      {"GET /metrics?name[]=x" + end, 200},
      {"POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", 405},
      {"PUT /metrics" + end, 405},
      {"DELETE /metrics" + end, 405},
      {"HEAD /metrics" + end, 405},
      {"OPTIONS /metrics" + end, 405},
      {"GET /" + end, 404},
      {"GET /metrics/" + end, 404},
      {"GET /metricsx" + end, 404},
      {"GET /quit" + end, 404},
      {"GET /../metrics/.." + end, 404},
      {"GET /%2e%2e/etc/passwd" + end, 404},
  };
  for (const Case& c : cases) {
    const auto reply = SendRaw(port_, c.request);
    EXPECT_EQ(reply.status, c.status) << c.request;
    // HTTP requires a 405 reply to name the permitted methods in an Allow header.
    if (c.status == 405) {
      EXPECT_NE(reply.headers.find("Allow: GET"), std::string::npos) << c.request;
    }
    if (c.status != 200) {
      EXPECT_EQ(reply.body.find("caldera_"), std::string::npos) << c.request;
    }
  }
}

// A request past the size limit, in its line or in its headers, is refused
// and leaves the endpoint answering.
TEST_F(MetricsEndpointTest, AnOversizedRequestIsRefusedAndTheNextScrapeAnswered) {
  // Each header is short, 34 to 36 bytes with its line end, and only together do the 400 come to
  // 14290 bytes. This reaches a limit on the headers as a whole, where the Cookie request has one
  // huge header.
  const std::string manyHeaders = [] {
    std::string headers;
    for (int i = 0; i < 400; ++i) headers += "X-Header-" + std::to_string(i) + ": " + std::string(20, 'h') + "\r\n";
    return headers;
  }();
  const std::string requests[] = {
      "GET /metrics?" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
      "GET /" + std::string(1 << 20, 'b') + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
      "GET /metrics HTTP/1.1\r\nHost: x\r\nCookie: " + std::string(20000, 'c') + "\r\nConnection: close\r\n\r\n",
      "GET /metrics HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "Connection: close\r\n\r\n",
  };
  for (const std::string& request : requests) {
    SCOPED_TRACE(request.substr(0, 40));
    const auto reply = SendRaw(port_, request);
    // Which error is given is left open, as the requests overrun in different places; what counts
    // is that none succeeds or carries metrics.
    EXPECT_NE(reply.status, 200);
    EXPECT_EQ(reply.body.find("caldera_"), std::string::npos);
    // Asked after every oversized request, not once at the end, so a failure is traced to the
    // request that caused it.
    EXPECT_EQ(Get(port_, "/metrics", 1s).status, 200);
  }
}

TEST_F(MetricsEndpointTest, ASlowClientHoldsNeitherTheNextScrapeNorItsConnection) {
  const int slow = caldera::testing::ConnectLocal(port_);
  ASSERT_GE(slow, 0);
  std::atomic<bool> stop{false};
  std::atomic<bool> cutOff{false};
  // Sends about one byte a second. The request is 49 bytes and lacks the blank line that ends the
  // headers, so it would take some 49 seconds and still never be complete. Data keeps arriving, so
  // a limit on idle time alone would not end it.
  std::thread dribble([&] {
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: a-very-slow-client\r\n";
    for (std::size_t i = 0; i < request.size() && !stop; ++i) {
      // Without MSG_NOSIGNAL, sending to a connection the server has closed would raise SIGPIPE
      // and end the whole test program.
      if (send(slow, &request[i], 1, MSG_NOSIGNAL) != 1) {
        cutOff = true;
        return;
      }
      // The second is waited in ten slices so that stop is noticed within about 100 ms and join()
      // does not take long.
      for (int tick = 0; tick < 10 && !stop; ++tick) std::this_thread::sleep_for(100ms);
    }
  });
  // By now about two bytes are sent and the request time of 2 seconds has not run out, so the
  // scrape is answered while the slow connection is still being held.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Get(port_, "/metrics", 1s).status, 200);
  // Past its request time the server closes the slow connection.
  const std::string rest = caldera::testing::ReadUntilClosed(slow, 15s);
  stop = true;
  // The thread uses the socket and the local variables by reference, so it has to be finished
  // before the socket is closed and the function returns.
  dribble.join();
  EXPECT_EQ(rest.find("caldera_"), std::string::npos);
  char byte;
  EXPECT_LE(recv(slow, &byte, 1, MSG_DONTWAIT), 0);
  close(slow);
}

// A thousand connections at once, each sending a refused request, half a
// request or nothing, then gone. The server takes only as many as its
// workers, its queue and the listen backlog hold (the rest wait in the
// handshake and are given up); once the burst is gone the workers are free
// again and the next scrape is answered.
TEST_F(MetricsEndpointTest, ABurstOfAThousandConnectionsLeavesItAnswering) {
  struct Burst {
    const char* what;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. The index lets a burst alternate between two requests.
    std::string (*request)(int i);
  };
  const Burst bursts[] = {
      {"refused requests",
       [](int i) { return std::string(i % 2 == 0 ? "GET /x HTTP/1.1\r\n\r\n" : "BREW /metrics HTTP/1.1\r\n\r\n"); }},
      {"half requests", [](int) { return std::string("GET /metrics HTTP/1.1\r\nHost: "); }},
      {"nothing", [](int) { return std::string(); }},
  };
  for (const Burst& burst : bursts) {
    SCOPED_TRACE(burst.what);
    std::vector<int> open;
    int pending = 0;  // handshakes given up in a row: the server holds no more
    // Twenty failures in a row at 20 ms each end the loop after about 0.4 seconds, where trying
    // all the remaining connections could take up to 20 seconds.
    for (int i = 0; i < 1000 && pending < 20; ++i) {
      const int fd = caldera::testing::ConnectLocalWithin(port_, 20ms);
      pending = fd < 0 ? pending + 1 : 0;
      if (fd < 0) continue;
      const std::string request = burst.request(i);
      // The result is not looked at, since the server may already have dropped the connection,
      // which is fine here. In the third burst the text is empty and nothing is sent.
      send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      open.push_back(fd);
    }
    // Guards the test itself: if the loop had ended after a few connections, the scrape below
    // would prove nothing about a burst.
    EXPECT_GT(open.size(), 100u);
    // The connections are kept open until here, so that they weigh on the server all at once and
    // not one after another.
    for (int fd : open) close(fd);
    EXPECT_EQ(Get(port_, "/metrics", 1s).status, 200);
  }
}

TEST(MetricsListenerTest, SaysOnceThatAnOpenAddressHasNoAuthentication) {
  PublishedMetrics published;
  char* text = nullptr;
  std::size_t size = 0;
  // The stream writes to memory it allocates itself. text and size are dependable only after a
  // flush or fclose, and the buffer must then be released with free.
  std::FILE* log = open_memstream(&text, &size);
  {
    // The inner scope destroys the listener before the log is closed, so anything it writes on its
    // way out still finds an open stream.
    MetricsListener listener(published, log);
    EXPECT_TRUE(listener.Listen("0.0.0.0:0"));
    // The second opening on all interfaces succeeds as well but must not repeat the warning; the
    // count at the end has to be 1.
    EXPECT_TRUE(listener.Listen("0.0.0.0:0"));
    EXPECT_FALSE(listener.Listen("example.org:80"));
    // The Listen before this one had succeeded, so a refused address also closes what was open,
    // and the listener does not go on serving the old one.
    EXPECT_FALSE(listener.listening());
    listener.Apply({true, "127.0.0.1:0"});
    EXPECT_TRUE(listener.listening());
    // Kept in a variable because the port is needed once more after the listener has been switched
    // off.
    const int port = listener.port();
    EXPECT_EQ(Get(port, "/metrics", 2s).status, 200);
    listener.Apply({false, "127.0.0.1:0"});
    EXPECT_FALSE(listener.listening());
    EXPECT_LT(caldera::testing::ConnectLocal(port), 0) << "the port stays open after switching off";
  }
  std::fclose(log);
  const std::string written(text, size);
  std::free(text);
  std::size_t warnings = 0;
  // Counts the occurrences by searching on from one character past the last match. The text has to
  // agree with the listener's message, so a change of wording there needs one here.
  for (std::size_t at = written.find("没有身份验证"); at != std::string::npos;
       at = written.find("没有身份验证", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << written;
  EXPECT_NE(written.find("example.org:80"), std::string::npos) << written;
}

TEST(MetricsListenerTest, APortInUseIsSaidAndLeavesItClosed) {
  PublishedMetrics published;
  // Holds a port chosen by the system for the whole test, so the second listener meets a port that
  // is certainly taken without the test fixing a number.
  MetricsListener first(published, stderr);
  ASSERT_TRUE(first.Listen("127.0.0.1:0"));
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* log = open_memstream(&text, &size);
  {
    MetricsListener second(published, log);
    EXPECT_FALSE(second.Listen("127.0.0.1:" + std::to_string(first.port())));
    EXPECT_FALSE(second.listening());
  }
  std::fclose(log);
  // The text is copied into a string here, before the buffer is freed on the next line.
  EXPECT_NE(std::string(text, size).find("无法监听"), std::string::npos);
  std::free(text);
}

// The endpoint's module is opened at the first Listen: one that is missing
// or is not the module is said on the log, and the program runs on closed.
TEST(MetricsListenerTest, AModuleThatCannotBeOpenedIsSaidAndLeavesItClosed) {
  const testing::TempFolder folder;
  testing::WriteText(folder.File("caldera_metrics.so"), "not a shared object");
  // Two ways to fail: a path that does not exist, and a file that exists but is no shared object.
  for (const std::string& module :
       {std::string("/nonexistent/caldera_metrics.so"), folder.File("caldera_metrics.so")}) {
    PublishedMetrics published;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* log = open_memstream(&text, &size);
    {
      // A fresh listener and log for each path, so a message from the first round cannot satisfy
      // the checks of the second.
      MetricsListener listener(published, log, {}, {module});
      // The address is valid and would open on any free port, so the refusal can only come from
      // the module.
      EXPECT_FALSE(listener.Listen("127.0.0.1:0")) << module;
      EXPECT_FALSE(listener.listening());
    }
    std::fclose(log);
    const std::string written(text, size);
    std::free(text);
    EXPECT_NE(written.find("无法监听"), std::string::npos) << written;
    // The message has to name the path that was tried, as the general text alone is the same one a
    // port in use gives.
    EXPECT_NE(written.find(module), std::string::npos) << written;
  }
}

}  // namespace
}  // namespace caldera
