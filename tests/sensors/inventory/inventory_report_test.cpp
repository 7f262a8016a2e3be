// The inventory as `--sensors` prints it, through the one SystemSensors the
// console builds: today's objects unchanged, each inventory reading one more
// object of "readings" with its id, chip, sensor, type and value.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "sensors/collect_report.h"
#include "sensors/system_sensors_linux.h"
#include "tests/sensors/gpu/gpu_fixture.h"
#include "tests/sensors/inventory/inventory_test_support.h"
#include "tests/support/scoped_environment.h"

namespace caldera {
namespace {

// The same records object goes to the sensors and to the collection that reads them, and it is
// declared first so that it outlives the sensors, since locals are destroyed in reverse order.
// Messages go to a callback that drops them.
SensorReport ReportOfRoot(const SystemRoot& root) {
  SensorRecords records;
  SystemSensors sensors(root, records, [](std::string_view, std::string_view, MessageIcon) {});
  return CollectSensorReport(sensors, records);
}

SensorReport ReportOf(const std::string& fixture) {
  return ReportOfRoot(SystemRoot(testing::InventoryFixture(fixture)));
}

// Parse errors are not reported here: text that is not valid JSON becomes an empty document and so
// an empty array, and the ids looked up in it are then simply not found.
QJsonArray JsonReadings(const SensorReport& report) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(FormatReportJson(report)))
      .object()
      .value("readings")
      .toArray();
}

// A linear search in which the first object with the id wins. An unknown id gives an empty object,
// whose fields read as 0, "" or false, so a caller that expects such a value should first assert
// that the object is not empty.
QJsonObject ObjectWithId(const QJsonArray& readings, const char* id) {
  for (const auto& value : readings) {
    if (value.toObject().value("id").toString() == id) return value.toObject();
  }
  return {};
}

TEST(InventoryReport, JsonListsEveryInventoryReadingAsOneMoreObject) {
  const SensorReport report = ReportOf("inventory/desktop-board");
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(FormatReportJson(report)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonArray readings = json.object().value("readings").toArray();
  // The count is exact, so an inventory reading that is dropped, printed twice or merged into an
  // older object fails here even if no case below names it.
  ASSERT_EQ(std::size_t(readings.size()), report.readings.size() + report.inventory.readings.size());
  for (const auto& value : readings) {
    // Only the presence of the keys is checked, because a sleeping device's reading has the key
    // "value" with null in it.
    for (const char* field : {"kind", "label", "value", "unit", "source"}) {
      EXPECT_TRUE(value.toObject().contains(field)) << field;
    }
  }
  struct Case {
    const char* id;
    const char* chip;
    const char* sensor;
    const char* type;
    const char* kind;
    double value;
    const char* unit;
  };
  // The kernel's hwmon files hold millivolts, millidegrees, milliamperes and microwatts, so 1.224
  // V stands for 1224 in the file and 12.072 W for 12072000. The kind follows the chip and not the
  // type: the same "temp" is board, cpu or disk here. The implausible -62 °C is expected as it was
  // read, not filtered out.
  const Case cases[] = {
      {"platform_nct6775_656/in0", "platform_nct6775_656", "in0", "in", "board", 1.224, "V"},
      {"platform_nct6775_656/fan1", "platform_nct6775_656", "fan1", "fan", "board", 1045, "RPM"},
      {"platform_nct6775_656/temp4", "platform_nct6775_656", "temp4", "temp", "board", -62, "°C"},
      {"pci0000:00_0000:00:18_3/temp3", "pci0000:00_0000:00:18_3", "temp3", "temp", "cpu", 43.25, "°C"},
      {"nvme_nvme0/temp3", "nvme_nvme0", "temp3", "temp", "disk", 44.85, "°C"},
      {"i2c_1_1_0040/power1", "i2c_1_1_0040", "power1", "power", "sensor", 12.072, "W"},
      {"i2c_1_1_0040/curr1", "i2c_1_1_0040", "curr1", "curr", "sensor", 1.002, "A"},
  };
  for (const auto& c : cases) {
    const QJsonObject object = ObjectWithId(readings, c.id);
    ASSERT_FALSE(object.isEmpty()) << c.id;
    EXPECT_EQ(object.value("chip").toString().toStdString(), c.chip);
    EXPECT_EQ(object.value("sensor").toString().toStdString(), c.sensor);
    EXPECT_EQ(object.value("type").toString().toStdString(), c.type);
    EXPECT_EQ(object.value("kind").toString().toStdString(), c.kind) << c.id;
    // The value has passed through printing and parsing, so the JSON must carry enough digits to
    // give the same double again; 43.25 must not come back as 43.3.
    EXPECT_DOUBLE_EQ(object.value("value").toDouble(), c.value) << c.id;
    EXPECT_EQ(object.value("unit").toString().toStdString(), c.unit);
    // A missing key also reads as false, so this holds whether an awake reading says so or leaves
    // the field out.
    EXPECT_FALSE(object.value("asleep").toBool());
  }
  // NVMe drives count in whole kelvins, hence the odd fractions: 358 K - 273.15 = 84.85 °C.
  const QJsonObject composite = ObjectWithId(readings, "nvme_nvme0/temp1");
  EXPECT_DOUBLE_EQ(composite.value("crit").toDouble(), 84.85);
  EXPECT_EQ(composite.value("serial").toString(), "S4EWNX0R123456");
  const QJsonObject sleeping = ObjectWithId(readings, "0000:00:01_0_0000:01:00_0/temp1");
  EXPECT_TRUE(sleeping.value("asleep").toBool());
  // In Qt a missing key is undefined and not null, so this demands that "value" is there and
  // explicitly null.
  EXPECT_TRUE(sleeping.value("value").isNull());
}

TEST(InventoryReport, TextHasOneLinePerReadingWithIdValueAndUnit) {
  const std::string text = FormatReportText(ReportOf("inventory/desktop-board"));
  // The columns are split by tabs: id, label or "-", value with unit, limits if there are some,
  // then the driver with the drive's serial where known. Each expected line ends in a newline, so
  // an extra column at the end would fail. The NVMe limits are the ends of a 16-bit kelvin count:
  // 0 K is -273.15 °C and 65535 K is 65261.85 °C.
  for (const char* line : {"platform_nct6775_656/in0\t-\t1.224 V\t(min 0 V, max 1.744 V)\t[nct6798]\n",
                           "platform_nct6775_656/temp5\tAUXTIN2\t-128 °C\t[nct6798]\n",
                           "0000:00:01_0_0000:01:00_0/fan1\t-\tasleep\t[amdgpu]\n",
                           "nvme_nvme0/temp2\tSensor 1\t38.85 °C\t(min -273.15 °C, max 65261.85 °C)\t[nvme "
                           "S4EWNX0R123456]\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
}

// The names given in the window show beside the chips' own labels, by binding
// key: the NVMe drive's by its serial.
TEST(InventoryReport, NamesShowInTheTextAndTheJson) {
  // The names are put in after the report was collected, so they must take effect when it is
  // formatted. The board chip's key equals its printed id, while the drive's key differs from the
  // printed "nvme_nvme0/temp2".
  SensorReport report = ReportOf("inventory/desktop-board");
  report.choices.readingNames["hwmon@S4EWNX0R123456/temp2"] = "靠近主控";
  report.choices.chipNames["hwmon@S4EWNX0R123456"] = "系统盘";
  report.choices.readingNames["platform_nct6775_656/in0"] = "内核电压";
  const std::string text = FormatReportText(report);
  // A given name comes first with the chip's own label in brackets after it, or "-" where there is
  // none. A chip's name stands before its driver. Composite got no name of its own and keeps its
  // plain label, although its chip is named.
  for (const char* line :
       {"platform_nct6775_656/in0\t内核电压 (-)\t1.224 V\t(min 0 V, max 1.744 V)\t[nct6798]\n",
        "nvme_nvme0/temp2\t靠近主控 (Sensor 1)\t38.85 °C\t(min -273.15 °C, max 65261.85 °C)\t[系统盘: "
        "nvme S4EWNX0R123456]\n",
        "nvme_nvme0/temp1\tComposite\t"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
  const QJsonArray readings =
      QJsonDocument::fromJson(QByteArray::fromStdString(FormatReportJson(report))).object().value("readings").toArray();
  const QJsonObject named = ObjectWithId(readings, "nvme_nvme0/temp2");
  // In the JSON the given names have fields of their own, and "label" still holds what the chip
  // says.
  EXPECT_EQ(named.value("name").toString(), QString("靠近主控"));
  EXPECT_EQ(named.value("chip_label").toString(), QString("系统盘"));
  EXPECT_EQ(named.value("label").toString(), QString("Sensor 1"));
  EXPECT_EQ(ObjectWithId(readings, "platform_nct6775_656/temp5").value("name").toString(), QString());
}

// NVML gives its fans' speeds as shares of their maximum: each fan is one
// reading of the GPU's chip, typed fan, in %.
TEST(InventoryReport, NvmlFansAreReadingsInPercentBesideTheTemperature) {
  test::FakeNvml nvml;
  test::FixtureCopy desktop("hybrid_laptop");
  // The inventory leaves sleeping devices unread, so the card has to be awake for its readings to
  // carry values.
  desktop.SetRuntimeStatus("0000:01:00.0", "active");
  // NVML writes the PCI domain with eight digits and sysfs with four; the chip id below uses the
  // short form with the dot turned into an underscore, "nvml_0000:01:00_0".
  nvml.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3080", 61, NVML_SUCCESS);
  const unsigned percents[] = {38, 44};
  nvml.setFans(0, 2, percents, NVML_SUCCESS);
  // The variable must be set before the report is made, because the sensors are built in there; it
  // stays set until the test ends.
  testing::ScopedEnvironmentVariable library("CALDERA_NVML_LIBRARY", test::FakeNvml::Path());
  const SensorReport report = ReportOfRoot(desktop.root());

  const QJsonArray readings = JsonReadings(report);
  const QJsonObject temperature = ObjectWithId(readings, "nvml_0000:01:00_0/temp1");
  EXPECT_DOUBLE_EQ(temperature.value("value").toDouble(), 61);
  EXPECT_EQ(temperature.value("unit").toString(), QString("°C"));
  // NVML numbers fans from 0 and the readings from 1, so percents[0] = 38 is expected as fan1 and
  // percents[1] = 44 as fan2.
  for (const auto& [id, percent] : {std::pair{"nvml_0000:01:00_0/fan1", 38}, std::pair{"nvml_0000:01:00_0/fan2", 44}}) {
    const QJsonObject fan = ObjectWithId(readings, id);
    ASSERT_FALSE(fan.isEmpty()) << id;
    EXPECT_EQ(fan.value("chip").toString(), QString("nvml_0000:01:00_0"));
    EXPECT_EQ(fan.value("type").toString(), QString("fan"));
    EXPECT_EQ(fan.value("kind").toString(), QString("gpu"));
    EXPECT_DOUBLE_EQ(fan.value("value").toDouble(), percent);
    EXPECT_EQ(fan.value("unit").toString(), QString("%"));
  }
  EXPECT_NE(FormatReportText(report).find("nvml_0000:01:00_0/fan2\tFan 2\t44 %\t[nvml]\n"), std::string::npos)
      << FormatReportText(report);
}

}  // namespace
}  // namespace caldera
