// caldera_disk_probe [--blocks]: the disk part of the sensor report for the
// live system, then (with --blocks) each ATA disk's IDENTIFY, SMART data and
// thresholds blocks and each NVMe disk's health log as hex lines:
//   block sda identify 0 0a5b...   (offset, 32 bytes per line)
#include <array>
#include <cstdio>
#include <cstring>

#include "sensors/disk/ata_command.h"
#include "sensors/disk/block_disks.h"
#include "sensors/disk/disk_report.h"
#include "sensors/disk/nvme_health_log.h"
#include "sensors/disk/system_disk_devices.h"

using namespace caldera;

namespace {

// Offsets are decimal and step by 32, so a 512-byte block gives 16 lines numbered 0 to 480. The
// second bound in the inner loop lets a block whose size is no multiple of 32 end in a shorter
// line.
void PrintBlock(const std::string& disk, const char* what, std::span<const uint8_t> block) {
  for (std::size_t at = 0; at < block.size(); at += 32) {
    std::printf("block %s %s %zu ", disk.c_str(), what, at);
    for (std::size_t i = at; i < at + 32 && i < block.size(); ++i) std::printf("%02x", block[i]);
    std::printf("\n");
  }
}

// Works on whatever it can reach: a disk that does not open is passed over without a message, and
// a command or log read that fails leaves out just its own block.
void DumpBlocks(const SystemRoot& root) {
  auto opener = MakeSystemDiskDeviceOpener();
  for (const auto& disk : EnumerateBlockDisks(root)) {
    std::array<uint8_t, 512> block{};
    if (disk.transport == DiskTransport::kAta) {
      auto opened = opener->OpenAta(root.Path(disk.deviceNode));
      if (!opened.device) continue;
      // This runs ahead of the data commands and transfers no data, hence the empty buffer. The
      // line is printed on failure too, so error and output must be read before count.
      const AtaResult power = opened.device->Execute(kCheckPowerMode, {});
      std::printf("power %s error=%d output=%d count=0x%02x\n", disk.name.c_str(), int(power.error),
                  int(power.hasOutput), power.output.count);
      const std::pair<const char*, const AtaCommand*> commands[] = {
          {"identify", &kIdentifyDevice}, {"smart-data", &kSmartReadData}, {"smart-thresholds", &kSmartReadThresholds}};
      for (const auto& [what, command] : commands) {
        // The buffer is reused across commands, so without clearing it, bytes of the previous
        // answer could show up in a shorter one.
        block.fill(0);
        if (opened.device->Execute(*command, block).error == DeviceError::kNone) PrintBlock(disk.name, what, block);
      }
    } else if (disk.transport == DiskTransport::kNvme) {
      auto opened = opener->OpenNvme(root.Path(disk.deviceNode));
      if (opened.device && opened.device->ReadLogPage(kNvmeHealthLogId, block) == DeviceError::kNone) {
        PrintBlock(disk.name, "nvme-health", block);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const SystemRoot root = SystemRoot::FromEnvironment(std::getenv("CALDERA_SYSROOT"));
  SensorReport report;
  AppendDiskReadings(report, *SmartReader::ForSystem(root));
  std::fputs(FormatReportText(report).c_str(), stdout);
  // The option counts only as the first argument.
  if (argc > 1 && std::strcmp(argv[1], "--blocks") == 0) DumpBlocks(root);
  return 0;
}
