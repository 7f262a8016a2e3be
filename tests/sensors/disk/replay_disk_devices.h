#pragma once
// Drives emulated from recorded 512-byte blocks. The ATA drive answers the way
// the ATA command set specifies: SMART subcommands only with the 0x4F/0xC2
// signature, CHECK POWER MODE with its mode in the count register, anything
// else aborted. The opener finds a drive by its device node, which must also
// exist as a file below the system root, as on a live system.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sensors/disk/disk_device.h"

namespace caldera::testing {

using Block = std::vector<uint8_t>;

inline Block ReadBlock(const std::string& fixture) {
  std::ifstream in(std::string(CALDERA_FIXTURES "/disk/blocks/") + fixture, std::ios::binary);
  return Block(std::istreambuf_iterator<char>(in), {});
}

struct RecordedAtaDrive {
  uint8_t powerMode = 0xFF;  // active
  bool answersPowerMode = true;
  bool smartEnableFails = false;
  std::optional<Block> identify, smartData, smartThresholds;
  DeviceError transportError = DeviceError::kNone;  // every request fails this way when set
};

struct RecordedNvmeDrive {
  std::optional<Block> healthLog;
};

class ReplayAtaDevice final : public IAtaDevice {
 public:
  ReplayAtaDevice(RecordedAtaDrive drive, std::vector<uint8_t>* commandLog)
      : drive_(std::move(drive)), log_(commandLog) {}

  AtaResult Execute(const AtaCommand& command, std::span<uint8_t> data) override {
    const AtaRegisters& r = command.registers;
    if (log_) log_->push_back(r.command == 0xB0 ? r.features : r.command);
    AtaResult result;
    if (drive_.transportError != DeviceError::kNone) {
      result.error = drive_.transportError;
      result.systemError = 25;  // ENOTTY
      return result;
    }
    const std::optional<Block>* answer = nullptr;
    if (r.command == 0xE5) {
      if (!drive_.answersPowerMode) return Aborted();
      result.hasOutput = true;
      result.output.count = drive_.powerMode;
      return result;
    }
    if (r.command == 0xEC) {
      answer = &drive_.identify;
    } else if (r.command == 0xB0 && r.lbaMid == 0x4F && r.lbaHigh == 0xC2) {
      if (r.features == 0xD8) return drive_.smartEnableFails ? Aborted() : result;
      if (r.features == 0xD0) answer = &drive_.smartData;
      if (r.features == 0xD1) answer = &drive_.smartThresholds;
    }
    if (answer == nullptr || !answer->has_value() || data.size() < (*answer)->size()) return Aborted();
    std::copy((*answer)->begin(), (*answer)->end(), data.begin());
    return result;
  }

 private:
  static AtaResult Aborted() {
    AtaResult aborted;
    aborted.error = DeviceError::kCommandFailed;
    aborted.systemError = 5;  // EIO
    return aborted;
  }
  RecordedAtaDrive drive_;
  std::vector<uint8_t>* log_;
};

class ReplayNvmeDevice final : public INvmeDevice {
 public:
  explicit ReplayNvmeDevice(RecordedNvmeDrive drive) : drive_(std::move(drive)) {}
  DeviceError ReadLogPage(uint8_t logId, std::span<uint8_t> log) override {
    if (logId != 0x02 || !drive_.healthLog || log.size() < drive_.healthLog->size()) return DeviceError::kCommandFailed;
    std::copy(drive_.healthLog->begin(), drive_.healthLog->end(), log.begin());
    return DeviceError::kNone;
  }

 private:
  RecordedNvmeDrive drive_;
};

// Drives by device node ("/dev/sda"), below the given root.
class ReplayDeviceOpener final : public IDiskDeviceOpener {
 public:
  explicit ReplayDeviceOpener(std::string root) : root_(std::move(root)) {}

  std::map<std::string, RecordedAtaDrive> ata;
  std::map<std::string, RecordedNvmeDrive> nvme;
  DeviceError openError = DeviceError::kNone;            // e.g. kPermissionDenied for an unprivileged run
  std::map<std::string, std::vector<uint8_t>> commands;  // node -> command (or SMART feature) codes sent

  OpenedDevice<IAtaDevice> OpenAta(const std::string& path) override {
    OpenedDevice<IAtaDevice> opened;
    const std::string node = Node(path);
    if (!Check(path, node, ata.count(node) != 0, opened)) return opened;
    opened.device = std::make_unique<ReplayAtaDevice>(ata.at(node), &commands[node]);
    return opened;
  }
  OpenedDevice<INvmeDevice> OpenNvme(const std::string& path) override {
    OpenedDevice<INvmeDevice> opened;
    const std::string node = Node(path);
    if (!Check(path, node, nvme.count(node) != 0, opened)) return opened;
    opened.device = std::make_unique<ReplayNvmeDevice>(nvme.at(node));
    return opened;
  }

 private:
  std::string Node(const std::string& path) const { return path.substr(root_.size()); }

  template <typename Opened>
  bool Check(const std::string& path, const std::string& node, bool known, Opened& opened) {
    if (!std::filesystem::exists(path) || !known) {
      opened.error = DeviceError::kNoDevice;
      opened.systemError = 2;  // ENOENT
      return false;
    }
    if (openError != DeviceError::kNone) {
      opened.error = openError;
      opened.systemError = 13;  // EACCES
      commands[node];
      return false;
    }
    return true;
  }

  std::string root_;
};

}  // namespace caldera::testing
