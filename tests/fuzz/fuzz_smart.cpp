// Feeds arbitrary bytes to the SMART, IDENTIFY, NVMe log and sense-data
// parsers and checks the bounds their callers rely on. The first byte picks
// the parser, the rest is the block.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "sensors/disk/ata_command.h"
#include "sensors/disk/ata_identify.h"
#include "sensors/disk/nvme_health_log.h"
#include "sensors/disk/smart_attribute_names.h"
#include "sensors/disk/smart_attributes.h"

using namespace caldera;

namespace {

// Aborts rather than asserts, so a broken bound still stops the run in a build with NDEBUG
// defined.
void Check(bool condition) {
  if (!condition) std::abort();
}

void FuzzAttributes(std::span<const uint8_t> data) {
  // A data block, then a thresholds block.
  const std::size_t split = std::min<std::size_t>(data.size(), kSmartBlockBytes);
  // An input no longer than kSmartBlockBytes goes wholly to this parser and leaves an empty
  // thresholds block, so short and empty blocks are tried too.
  auto attributes = ParseSmartAttributes(data.first(split));
  ApplySmartThresholds(data.subspan(split), attributes);
  Check(attributes.size() <= std::size_t(kSmartAttributeSlots));
  // Thresholds cover a byte's range plus -1, the one value allowed outside it.
  for (const auto& a : attributes) Check(a.id != 0 && a.raw <= 0xFFFF && a.threshold >= -1 && a.threshold <= 255);
  const auto reading = ReadTemperatureAttributes(attributes);
  for (const int t : reading.temperatures) Check(t >= kMinDiskTemperature && t <= kMaxDiskTemperature);
  Check(reading.powerOnHours >= 0 && reading.powerOnHours <= 0xFFFF);
}

void FuzzIdentify(std::span<const uint8_t> data) {
  const AtaIdentity id = DecodeIdentify(data);
  Check(id.model.size() <= 40 && id.serial.size() <= 20 && id.firmware.size() <= 8);
  // A byte from 0x80 up fails whether char is signed or not: as a negative number at the first
  // test, else at the second.
  for (const char c : id.model) Check(c >= 0x20 && c < 0x7F);
}

void FuzzNvme(std::span<const uint8_t> data) {
  NvmeHealth health;
  if (ParseNvmeHealthLog(data, health)) Check(health.powerOnHours >= 0 && health.temperatureKelvin <= 0xFFFF);
}

void FuzzSense(std::span<const uint8_t> data) {
  // No result is compared; the call itself must just get through any block.
  uint8_t status = 0;
  (void)ParseAtaResultRegisters(data, &status);
}

void FuzzIni(std::span<const uint8_t> data) {
  const auto names = ParseAttributeNames(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  for (const auto& [id, entry] : names)
    Check(id == entry.id && entry.name.size() <= 1023 && entry.details.size() <= 1023);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> data(bytes + 1, size - 1);
  // A first byte of 7 gives 7 % 5 = 2, the NVMe log. A one-byte input still runs a parser, on an
  // empty block.
  switch (bytes[0] % 5) {
    case 0: FuzzAttributes(data); break;
    case 1: FuzzIdentify(data); break;
    case 2: FuzzNvme(data); break;
    case 3: FuzzSense(data); break;
    case 4: FuzzIni(data); break;
  }
  return 0;
}
