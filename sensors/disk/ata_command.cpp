/*
 * Packs an ATA command into a 16-byte SCSI pass-through block and recovers the drive's result
 * registers from the sense data that comes back. Commands without data set the check-condition
 * bit, which asks for those registers to be returned as sense. The parser picks the descriptor or
 * fixed layout by the response code and gives nullopt when the sense holds no ATA registers.
 */
#include "sensors/disk/ata_command.h"

#include <algorithm>

namespace caldera {
namespace {

constexpr uint8_t kPassThrough16 = 0x85;
constexpr uint8_t kProtocolNonData = 3, kProtocolPioDataIn = 4;
// byte 2: CK_COND (bit 5), T_DIR from device (bit 3), BYT_BLOK (bit 2),
// T_LENGTH = 2: the transfer length is in the count register, in sectors.
constexpr uint8_t kCheckCondition = 0x20, kPioInSectorsInCount = 0x0E;

constexpr uint8_t kDescriptorSenseCurrent = 0x72, kDescriptorSenseDeferred = 0x73;
constexpr uint8_t kFixedSenseCurrent = 0x70, kFixedSenseDeferred = 0x71;
constexpr uint8_t kAtaStatusReturnDescriptor = 0x09;

std::optional<AtaRegisters> FromDescriptorSense(std::span<const uint8_t> sense, uint8_t* status) {
  if (sense.size() < 8) return std::nullopt;
  // Byte 7 counts the bytes after the 8-byte header. A count of 14 in a 32-byte buffer ends the
  // walk at 22; a count past the buffer is cut to its size.
  const std::size_t end = std::min<std::size_t>(sense.size(), 8u + sense[7]);
  for (std::size_t at = 8; at + 2 <= end;) {
    const uint8_t code = sense[at], length = sense[at + 1];
    if (code == kAtaStatusReturnDescriptor && length >= 12 && at + 14 <= end) {
      const uint8_t* d = sense.data() + at;
      if (status) *status = d[13];
      return AtaRegisters{d[3], d[5], d[7], d[9], d[11], d[12], 0};
    }
    // length leaves out the two bytes of code and length, so even an empty descriptor moves the
    // walk forward and the loop ends.
    at += 2u + length;
  }
  return std::nullopt;
}

// Fixed format: information bytes 3-6 = error, status, device, count;
// command-specific bytes 9-11 = LBA low, mid, high.
std::optional<AtaRegisters> FromFixedSense(std::span<const uint8_t> sense, uint8_t* status) {
  if (sense.size() < 12) return std::nullopt;
  constexpr uint8_t kAtaPassThroughInformationAvailable = 0x1D;
  // Unless bytes 12 and 13 carry this pair, the bytes read below are not ATA registers.
  if (sense.size() < 14 || sense[12] != 0x00 || sense[13] != kAtaPassThroughInformationAvailable) return std::nullopt;
  if (status) *status = sense[4];
  return AtaRegisters{sense[3], sense[6], sense[9], sense[10], sense[11], sense[5], 0};
}

}  // namespace

bool IsStandbyPowerMode(uint8_t count) { return count == 0x00 || count == 0x01; }

std::array<uint8_t, 16> BuildAtaPassThrough16(const AtaCommand& command) {
  const AtaRegisters& r = command.registers;
  std::array<uint8_t, 16> cdb{};
  cdb[0] = kPassThrough16;
  if (command.dataBytes > 0) {
    // The protocol field starts at bit 1, so 4 is stored as 0x08.
    cdb[1] = kProtocolPioDataIn << 1;
    cdb[2] = kPioInSectorsInCount;
  } else {
    cdb[1] = kProtocolNonData << 1;
    cdb[2] = kCheckCondition;
  }
  cdb[4] = r.features;
  cdb[6] = r.count;
  cdb[8] = r.lbaLow;
  cdb[10] = r.lbaMid;
  cdb[12] = r.lbaHigh;
  cdb[13] = r.device;
  cdb[14] = r.command;
  return cdb;
}

std::optional<AtaRegisters> ParseAtaResultRegisters(std::span<const uint8_t> sense, uint8_t* status) {
  if (sense.empty()) return std::nullopt;
  // The top bit is not part of the response code: 0xF0 is handled as 0x70.
  const uint8_t format = sense[0] & 0x7F;
  if (format == kDescriptorSenseCurrent || format == kDescriptorSenseDeferred)
    return FromDescriptorSense(sense, status);
  if (format == kFixedSenseCurrent || format == kFixedSenseDeferred) return FromFixedSense(sense, status);
  return std::nullopt;
}

}  // namespace caldera
