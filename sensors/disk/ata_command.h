#pragma once
// The ATA commands the disk reader sends, their register values, and the
// ATA PASS-THROUGH(16) command block that carries them through the SCSI layer.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace caldera {

// The ATA task-file registers of one command (28-bit form).
struct AtaRegisters {
  uint8_t features = 0;
  uint8_t count = 0;
  uint8_t lbaLow = 0;   // "sector number"
  uint8_t lbaMid = 0;   // "cylinder low"
  uint8_t lbaHigh = 0;  // "cylinder high"
  uint8_t device = 0;   // "drive/head"
  uint8_t command = 0;
  bool operator==(const AtaRegisters&) const = default;
};

struct AtaCommand {
  const char* name;
  AtaRegisters registers;
  int dataBytes;  // bytes read from the drive: 0 (no data) or 512
};

// The SMART feature codes share command 0xB0 and the 0x4F/0xC2 signature.
inline constexpr AtaCommand kSmartEnable{"SMART ENABLE OPERATIONS", {0xD8, 1, 1, 0x4F, 0xC2, 0xA0, 0xB0}, 0};
inline constexpr AtaCommand kIdentifyDevice{"IDENTIFY DEVICE", {0x00, 1, 1, 0x00, 0x00, 0xA0, 0xEC}, 512};
inline constexpr AtaCommand kSmartReadData{"SMART READ DATA", {0xD0, 1, 1, 0x4F, 0xC2, 0xA0, 0xB0}, 512};
inline constexpr AtaCommand kSmartReadThresholds{"SMART READ THRESHOLDS", {0xD1, 1, 1, 0x4F, 0xC2, 0xA0, 0xB0}, 512};
// Answers from the drive's electronics without spinning the platters up.
inline constexpr AtaCommand kCheckPowerMode{"CHECK POWER MODE", {0x00, 0, 0, 0x00, 0x00, 0xA0, 0xE5}, 0};

inline constexpr uint8_t kAtaStatusError = 0x01;

// CHECK POWER MODE leaves the power mode in the count register; 0x00 and 0x01
// are the two standby modes (platters stopped).
bool IsStandbyPowerMode(uint8_t count);

// The 16-byte ATA PASS-THROUGH(16) CDB: PIO data-in of dataBytes/512 sectors
// counted in the count register, or non-data asking for the result registers
// back (CK_COND) so CHECK POWER MODE's answer can be read.
std::array<uint8_t, 16> BuildAtaPassThrough16(const AtaCommand& command);

// The drive's result registers from the sense data of a pass-through command:
// the ATA Status Return descriptor (descriptor format) or the ATA fields of
// fixed-format sense; the features field carries the error register, status
// (when asked for) the status register. nullopt when the sense holds neither.
std::optional<AtaRegisters> ParseAtaResultRegisters(std::span<const uint8_t> sense, uint8_t* status = nullptr);

}  // namespace caldera
